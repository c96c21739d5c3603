#pragma once
// The desktop layer for a platform the program has no layer for (offscreen,
// a display server other than X11 and Wayland).
#include "platform/Desktop.h"
#include "platform/none/NoFrameExtents.h"
#include "platform/none/NoGlobalHotKeys.h"
#include "platform/none/NoSelectionSource.h"

namespace platform {

class NoDesktop : public IDesktop {
 public:
  IGlobalHotKeys& HotKeys() override { return hotkeys_; }
  ISelectionSource& Selection() override { return selection_; }
  IFrameExtents& Frames() override { return frames_; }
  // Unknown: assume the worst, so that the window can always be reached from the tray.
  bool MinimizeSeen() const override { return false; }

 private:
  NoGlobalHotKeys hotkeys_;
  NoSelectionSource selection_;
  NoFrameExtents frames_;
};

}  // namespace platform
