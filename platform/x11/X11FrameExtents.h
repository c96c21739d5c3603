#pragma once
// Frame extents through the window manager's _NET_REQUEST_FRAME_EXTENTS.
#include "platform/FrameExtents.h"

namespace platform {

class X11FrameExtents : public IFrameExtents {
 public:
  std::optional<QMargins> Request(QWindow* window, int timeoutMs) override;
};

}  // namespace platform
