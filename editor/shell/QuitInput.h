#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** Cmd+Q, the Quit command's key: the command modifier alone, with 'q' in either case. */
bool isQuitKey (const juce::KeyPress& key);

/** The keys that quit the program from anywhere, also while a dialog is up: the Quit command's key
    and Alt+F4, the close button's. */
bool quitsTheProgram (const juce::KeyPress& key);

/** The close button of a window's title bar: a dialog lets clicks through to it, so that the program
    can be quit while the dialog is up. */
bool isWindowCloseButton (const juce::Component* target);

} // namespace tw
