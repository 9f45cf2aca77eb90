#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** Cmd+Q, the Quit command's key: the command modifier alone, with 'q' in either case. It quits the
    program from anywhere, also while a dialog is up. */
bool isQuitKey (const juce::KeyPress& key);

/** Alt+F4, the desktops' key that closes the window in front: a dialog it cancels, the main window it
    quits (JUCE gives that window's close button the key). */
bool isCloseWindowKey (const juce::KeyPress& key);

/** The close button of a window's title bar: a dialog lets clicks through to it, so that the program
    can be quit while the dialog is up. */
bool isWindowCloseButton (const juce::Component* target);

} // namespace tw
