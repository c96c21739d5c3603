#include "app/Centering.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace app {

void CenterOnScreen(QWidget* window, const QMargins& frame) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = window->size().grownBy(frame);
  const QPoint frameAt = area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                                 std::max(0, (area.height() - outer.height()) / 2));
  window->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), window->size()));
}

QMargins FrameOf(const QWidget* window) {
  return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

}  // namespace app
