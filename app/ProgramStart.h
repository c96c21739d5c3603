#pragma once
// What the small executable hands to the program module it loads.

// The process's end without its destructors (a display connection gone:
// Xlib and xcb call exit(), Qt's Wayland plugin _exit()) runs the hook set
// here first, on whichever thread ends it. nullptr: none.
using EndHookSetter = void (*)(void (*hook)());

struct ProgramStart {
  bool lookupSelection = false;  // started by `--lookup-selection`
  int channelLockFd = -1;        // the request channel's lock, already taken; -1: not held
  EndHookSetter setEndHook = nullptr;
};
