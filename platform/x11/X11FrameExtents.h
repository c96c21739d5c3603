#pragma once
// Frame extents through the window manager's _NET_REQUEST_FRAME_EXTENTS.
#include "platform/FrameExtents.h"

#include <QString>
#include <QTimer>

namespace platform {

class X11FrameExtents : public IFrameExtents {
 public:
  // The frame is remembered in this file ("left right top bottom").
  explicit X11FrameExtents(QString memoryFile = DefaultMemoryFile());
  std::optional<QMargins> Request(QWindow* window, int timeoutMs) override;
  std::optional<QMargins> Remembered(QWindow* window) override;

  // $XDG_CACHE_HOME/quorvel/frame-extents: losing it costs one wait at the next start.
  static QString DefaultMemoryFile();

 private:
  void Learn(unsigned window, const std::optional<QMargins>& remembered);

  QString memoryFile_;
  QTimer learn_;
};

}  // namespace platform
