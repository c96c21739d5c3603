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
  // The frame the window manager drew around this program's main window at an
  // earlier start, without asking: the window can be placed and shown at once,
  // and placed again once its frame is known, should that differ. The frame
  // this window gets is learnt for the next start. Nothing when none is known.
  virtual std::optional<QMargins> Remembered(QWindow*) { return std::nullopt; }
};

}  // namespace platform
