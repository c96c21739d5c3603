#pragma once
// The program whose window has the keyboard focus on the X11 desktop.

namespace platform {

// The process of the focused window's program on this machine: the client
// that made the window, as the X server knows it (X-Resource), else as the
// window (or the nearest of its ancestors) says in _NET_WM_PID; 0 when no
// window has the focus, neither tells, or the program runs on another machine.
long FocusedWindowProcess();

// Whether a Ctrl+C sent to the focused program could reach a terminal's job:
// its process holds a pseudo-terminal master, or its files cannot be seen.
bool FocusedProgramMayBeTerminal();

}  // namespace platform
