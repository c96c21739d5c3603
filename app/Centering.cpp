#include "app/Centering.h"

#include "platform/FrameExtents.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace app {
namespace {
// How long a window about to be shown waits for the window manager to tell its
// frame: a window manager that can tell answers within milliseconds, a busy one
// may take longer, and a late answer costs a visible move.
constexpr int kFrameAnswerMs = 500;
}  // namespace

void CenterOnScreen(QWidget* window, const QMargins& frame) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = window->size().grownBy(frame);
  const QPoint frameAt = area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                                 std::max(0, (area.height() - outer.height()) / 2));
  window->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), window->size()));
}

bool CenterBeforeShown(QWidget* window, platform::IFrameExtents* frames) {
  window->winId();
  const std::optional<QMargins> frame = frames ? frames->Request(window->windowHandle(), kFrameAnswerMs) : std::nullopt;
  CenterOnScreen(window, frame.value_or(FrameOf(window)));
  return frame.has_value();
}

bool CenterAtStart(QWidget* window, platform::IFrameExtents* frames) {
  window->winId();
  if (frames) {
    if (const std::optional<QMargins> remembered = frames->Remembered(window->windowHandle())) {
      CenterOnScreen(window, *remembered);
      return false;
    }
  }
  return CenterBeforeShown(window, frames);
}

QMargins FrameOf(const QWidget* window) {
  return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

}  // namespace app
