#pragma once

#include <X11/Xlib.h>

#include <initializer_list>

// A bare Xvfb has no window manager, so the atoms a window manager would bring do not exist.
// JUCE looks them up without creating them: without them its windows carry no close protocol and
// its state queries fail with BadAtom, which ends a process that has no X error handler of JUCE's.
// Creating them, and keeping a connection open so the server keeps them, stands in for the manager.
inline void internWindowManagerAtoms (Display* display)
{
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
