// The start-up probe for another program's main window, asked of the X11
// window system: whether a top-level window whose WM_CLASS class name is the
// one given exists on the display that $DISPLAY names, mapped or not.
//
// The probe opens its own short connection, so it works whatever Qt platform
// the program itself runs on (xcb, Wayland with XWayland, offscreen). With
// no X display (no $DISPLAY, or none reachable) it finds nothing.
#pragma once

#include <string>

namespace gui {

/// Top-level windows are the root's children and, under a window manager,
/// the clients it lists in _NET_CLIENT_LIST and the clients its frames hold.
/// Class names compare case-insensitively (ASCII), as window classes do on
/// Windows.
bool x11WindowOfClassExists(const std::string& className, const char* display = nullptr);

/// Whether an X display can be reached (what the probe can see at all).
bool x11DisplayReachable(const char* display = nullptr);

}  // namespace gui
