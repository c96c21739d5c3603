#pragma once
// The notification-area icon on QSystemTrayIcon.
#include <memory>

#include "platform/TrayIcon.h"

class QSystemTrayIcon;

namespace platform {

class QtTrayIcon : public ITrayIcon {
 public:
  QtTrayIcon();
  ~QtTrayIcon() override;

  bool HostAvailable() override;
  void Show(const QIcon& icon) override;
  void Remove() override;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;  // made at the first Show
};

}  // namespace platform
