#include "platform/QtTrayIcon.h"

#include <QSystemTrayIcon>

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
  }
  icon_->setIcon(icon);
  icon_->show();
}

void QtTrayIcon::Remove() {
  if (icon_) icon_->hide();
}

}  // namespace platform
