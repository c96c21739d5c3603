#pragma once
// The desktop layer of X11: key grabs, XTest key injection, the selections and
// the frame extents.
#include "platform/Desktop.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11FocusedProgram.h"
#include "platform/x11/X11FrameExtents.h"
#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11SelectionSource.h"

namespace platform {

class X11Desktop : public IDesktop {
 public:
  X11Desktop() : selection_(keyboard_, clipboard_, FocusedProgramMayBeTerminal) {}

  IGlobalHotKeys& HotKeys() override { return hotkeys_; }
  ISelectionSource& Selection() override { return selection_; }
  IFrameExtents& Frames() override { return frames_; }
  // Window managers set _NET_WM_STATE_HIDDEN (or unmap) on a minimize, and Qt reports it.
  bool MinimizeSeen() const override { return true; }

 private:
  X11GlobalHotKeys hotkeys_;
  X11Keyboard keyboard_;
  X11Clipboard clipboard_;
  X11SelectionSource selection_;
  X11FrameExtents frames_;
};

}  // namespace platform
