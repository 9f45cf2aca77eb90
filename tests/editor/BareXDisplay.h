#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace tw::test
{

// JUCE looks up the window-manager atoms without creating them; a bare X server without a window
// manager has none of them, and JUCE's first query of a window's state then fails. Creating the
// atoms first lets the editor open on a plain Xvfb display. The connection stays open for the
// program's life: an X server that loses its last client resets and forgets the atoms.
inline void internWindowManagerAtoms()
{
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using Open = void* (*) (const char*);
    using Intern = unsigned long (*) (void*, const char*, int);
    auto open = (Open) ::dlsym (x11, "XOpenDisplay");
    auto intern = (Intern) ::dlsym (x11, "XInternAtom");
    if (open != nullptr && intern != nullptr)
        if (auto* display = open (nullptr))
        {
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                "_NET_WM_PING", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
                                "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_FRAME_EXTENTS",
                                "_NET_WM_ICON", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_CM_S0",
                                "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
                                "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_XEMBED", "_XEMBED_INFO" })
                intern (display, name, 0);
        }
}

} // namespace tw::test
