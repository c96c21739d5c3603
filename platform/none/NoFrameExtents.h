#pragma once
// Frame extents where the desktop cannot be asked: never known before showing.
#include "platform/FrameExtents.h"

namespace platform {

class NoFrameExtents : public IFrameExtents {
 public:
  std::optional<QMargins> Request(QWindow*, int) override { return std::nullopt; }
};

}  // namespace platform
