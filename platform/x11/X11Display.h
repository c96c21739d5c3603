#pragma once
// The X connection of the running Qt application.
typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace platform {

// Qt's own X display, or nullptr when the program does not run on X11
// (offscreen, Wayland).
Display* QtDisplay();
xcb_connection_t* QtXcbConnection();

}  // namespace platform
