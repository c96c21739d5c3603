#include "platform/wayland/WaylandActivation.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {

const char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";
const QString kActivationName = QStringLiteral("activation-with-token");
// The compositor answers an activation in milliseconds; a window not active
// by then was refused the focus.
constexpr int kActiveWithinMs = 1000;

// Hands the token to Qt's activation; true when Qt took it.
bool ActivateNow(QWindow* window, const std::string& token) {
  qputenv(kTokenVariable, QByteArray::fromStdString(token));
  window->requestActivate();
  // A token still there was not used: no activation protocol.
  const bool used = !qEnvironmentVariableIsSet(kTokenVariable);
  qunsetenv(kTokenVariable);
  return used;
}

// One activation of a window, a child of the window: it waits for the
// window's first frame where the window is not mapped yet (a compositor may
// ignore a token for a surface it has not mapped), then for the focus.
class Activation : public QObject {
 public:
  Activation(QWindow* window, std::string token, std::function<void()> otherwise)
      : QObject(window), window_(window), token_(std::move(token)), otherwise_(std::move(otherwise)) {
    setObjectName(kActivationName);
    if (window->isExposed()) {
      Activate();
    } else {
      window->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
      window_->removeEventFilter(this);
      // After Qt has handled the expose and drawn the window's first frame.
      QMetaObject::invokeMethod(this, [this] { Activate(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Activate() {
    if (!window_->isVisible()) return deleteLater();
    if (!ActivateNow(window_, token_)) return GiveUp();
    if (window_->isActive()) return deleteLater();
    connect(window_, &QWindow::activeChanged, this, [this] {
      if (window_->isActive()) deleteLater();
    });
    QTimer::singleShot(kActiveWithinMs, this, [this] {
      if (!window_->isActive() && window_->isVisible()) return GiveUp();
      deleteLater();
    });
  }

  void GiveUp() {
    deleteLater();
    if (otherwise_) otherwise_();
  }

  QWindow* window_;  // the parent
  std::string token_;
  std::function<void()> otherwise_;
};

}  // namespace

void ActivateWithToken(QWindow* window, const std::string& token, std::function<void()> otherwise) {
  // The newest request replaces an activation still waiting.
  if (window)
    for (QObject* earlier : window->findChildren<QObject*>(kActivationName, Qt::FindDirectChildrenOnly)) delete earlier;
  if (!window || token.empty()) {
    if (otherwise) otherwise();
    return;
  }
  new Activation(window, token, std::move(otherwise));
}

}  // namespace platform
