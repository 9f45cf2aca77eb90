#pragma once

#include "tests/WindowManagerAtomNames.h"

#include <X11/Xlib.h>

// A bare Xvfb has no window manager, so the atoms a window manager would bring do not exist.
// JUCE looks them up without creating them: without them its windows carry no close protocol and
// its state queries fail with BadAtom, which ends a process that has no X error handler of JUCE's.
// Creating them, and keeping a connection open so the server keeps them, stands in for the manager.
inline void internWindowManagerAtoms (Display* display)
{
    for (const char* name : tw::test::windowManagerAtomNames)
        XInternAtom (display, name, False);
    XSync (display, False);
}
