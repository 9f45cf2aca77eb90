/*
 * Key and click tests that decide whether an input means quit or close-window, so the editor can
 * act on them even while a dialog holds the focus.
 */
#include "editor/shell/QuitInput.h"

namespace tw
{

bool isQuitKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // Mouse buttons are ignored, but any modifier besides command, Shift included, fails the test;
    // key codes below 256 are compared case-blind.
    return key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier)
           && (code == 'q' || (code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'q'));
}

bool isCloseWindowKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress (juce::KeyPress::F4Key, juce::ModifierKeys::altModifier, 0);
}

bool isWindowCloseButton (const juce::Component* target)
{
    if (target == nullptr)
        return false;
    auto* window = target->findParentComponentOfClass<juce::DocumentWindow>();
    return window != nullptr && target == window->getCloseButton();
}

} // namespace tw
