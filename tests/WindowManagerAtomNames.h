#pragma once

namespace tw::test
{

// The atoms a window manager would bring and JUCE looks up without creating. A bare Xvfb has none
// of them; the test programs create them before JUCE opens its first window.
inline constexpr const char* windowManagerAtomNames[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_PING", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_FRAME_EXTENTS",
    "_NET_WM_ICON", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_CM_S0",
    "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
    "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_XEMBED", "_XEMBED_INFO"
};

} // namespace tw::test
