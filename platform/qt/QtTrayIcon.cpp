#include "platform/qt/QtTrayIcon.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace platform {

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::HostAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayIcon::Show(const QIcon& icon) {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    // A double click reports Trigger first, then DoubleClick: acting on
    // Trigger alone brings the window back once.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger && onLeftClick) onLeftClick();
    });
    WatchHost();
  }
  icon_->setIcon(icon);
  icon_->show();
}

// Qt's X11 layer announces a tray host that comes or goes on its native
// interface (a QObject whose class is not public), and re-docks the icon
// itself. Other platforms have no such signal: nothing is reported there.
void QtTrayIcon::WatchHost() {
  auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
  if (!native || native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") < 0) return;
  hostChange_ = std::make_unique<QTimer>();
  hostChange_->setSingleShot(true);
  hostChange_->setInterval(0);
  QObject::connect(hostChange_.get(), &QTimer::timeout, [this] {
    if (onHostChanged) onHostChanged();
  });
  QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), hostChange_.get(), SLOT(start()));
}

void QtTrayIcon::Remove() {
  if (icon_) icon_->hide();
}

}  // namespace platform
