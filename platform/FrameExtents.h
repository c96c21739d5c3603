#pragma once
// The frame the window manager draws around a top-level window.
#include <QMargins>
#include <optional>

class QWindow;

namespace platform {

class IFrameExtents {
 public:
  virtual ~IFrameExtents() = default;
  // Asks the window manager which frame it will draw around the window, which
  // exists but is not yet shown, and waits up to timeoutMs for the answer.
  // Nothing when the window manager cannot tell or does not answer in time.
  virtual std::optional<QMargins> Request(QWindow* window, int timeoutMs) = 0;
};

}  // namespace platform
