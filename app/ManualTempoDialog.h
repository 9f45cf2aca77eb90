#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw_app
{

/** The manual-tempo dialog: a BPM field with Set and Cancel. It opens with the field focused and its
    text selected, so a tempo typed at once replaces it and Return sets it. While it is up, the program can still
    be quit: the close buttons of the program's windows take clicks, and the Quit command's key
    (Cmd+Q) typed into the dialog quits. Alt+F4 and the window manager's close request close the
    dialog alone, as Cancel does. */
class ManualTempoDialog final : public juce::AlertWindow
{
public:
    explicit ManualTempoDialog (const juce::String& bpmText);

    std::function<void()> onQuitRequested;

    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    bool keyPressed (const juce::KeyPress& key) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManualTempoDialog)
};

} // namespace tw_app
