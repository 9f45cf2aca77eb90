#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw_app
{

/** The program's default look: JUCE's own, drawn the same, whose message boxes let the program be quit
    while one is up, as its dialogs do. That covers every box a LookAndFeel builds: the program's own and
    JUCE's, such as a chooser's overwrite warning. A plug-in keeps JUCE's look: it has no program to quit. */
class ProgramLook final : public juce::LookAndFeel_V4
{
public:
    ProgramLook() = default;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    /** Deletes the boxes still open. JUCE would delete them only after the program's windows, which a box
        may still be centred on. */
    static void closeOpenBoxes();

    /** A message box that lets clicks through to the close buttons of the program's windows and takes the
        Quit command's key (Cmd+Q) as a request to quit the program. Alt+F4, the window manager's close
        request and Escape close the box alone, as its Cancel does. */
    class Box;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramLook)
};

class ProgramLook::Box final : public juce::AlertWindow
{
public:
    Box (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType,
         juce::Component* centredOn);

    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Box)
};

} // namespace tw_app
