#include "app/Centering.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace app {
namespace {

constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 1500;
constexpr int kSettleMs = 150;
constexpr int kMaxMoves = 3;

QPoint CentredFramePosition(const QWidget* window) {
  const QRect area = window->screen()->geometry();
  const QSize outer = window->frameGeometry().size();
  return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                 std::max(0, (area.height() - outer.height()) / 2));
}

bool Framed(const QWidget* window) { return window->frameGeometry().size() != window->size(); }

}  // namespace

void CenterOnScreen(QWidget* window) {
  if (!window->screen()) return;
  if (!window->isVisible() || !window->windowHandle()) {
    window->move(CentredFramePosition(window));
    return;
  }
  // Each requested position lands at a constant offset from where the frame
  // ends up, so moving by the remaining error converges in a step or two.
  QPoint requested = CentredFramePosition(window);
  window->windowHandle()->setPosition(requested);
  auto* poll = new QTimer(window);
  poll->setInterval(kPollMs);
  QObject::connect(poll, &QTimer::timeout, window,
                   [window = QPointer<QWidget>(window), poll, requested, elapsed = 0, settle = kSettleMs,
                    moves = 1]() mutable {
                     elapsed += kPollMs;
                     if (!window || elapsed > kGiveUpMs || !window->isVisible() || window->isMinimized())
                       return poll->deleteLater();
                     if (!Framed(window)) return;
                     if (settle > 0 && (settle -= kPollMs) > 0) return;
                     const QPoint target = CentredFramePosition(window);
                     const QPoint error = target - window->frameGeometry().topLeft();
                     if (error.isNull() || moves == kMaxMoves) return poll->deleteLater();
                     requested += error;
                     window->windowHandle()->setPosition(requested);
                     ++moves;
                     settle = kSettleMs;
                   });
  poll->start();
}

}  // namespace app
