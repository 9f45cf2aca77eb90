#include "app/ManualTempoDialog.h"

#include "editor/shell/QuitInput.h"

namespace tw_app
{

ManualTempoDialog::ManualTempoDialog (const juce::String& bpmText)
    : juce::AlertWindow ("Manual tempo", "Beats per minute, 20 to 300.", juce::MessageBoxIconType::NoIcon)
{
    addTextEditor ("bpm", bpmText);
    addButton ("Set", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The focus the dialog is given, on opening or once the window system lets it have it, goes to its first
    // child in focus order: the field, which selects its text, so that a tempo typed at once replaces it.
    // The alert window puts its buttons first.
    auto* field = getTextEditor ("bpm");
    for (auto* child : getChildren())
        child->setExplicitFocusOrder (child == field ? 1 : 2);
}

bool ManualTempoDialog::canModalEventBeSentToComponent (const juce::Component* target)
{
    return tw::isWindowCloseButton (target);
}

bool ManualTempoDialog::keyPressed (const juce::KeyPress& key)
{
    if (tw::isCloseWindowKey (key))
    {
        exitModalState (0);
        return true;
    }
    if (tw::isQuitKey (key) && onQuitRequested)
    {
        onQuitRequested();
        return true;
    }
    return juce::AlertWindow::keyPressed (key);
}

} // namespace tw_app
