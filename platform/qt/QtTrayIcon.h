#pragma once
// The notification-area icon on QSystemTrayIcon.
#include <memory>

#include "platform/TrayIcon.h"

class QSystemTrayIcon;
class QTimer;

namespace platform {

class QtTrayIcon : public ITrayIcon {
 public:
  QtTrayIcon();
  ~QtTrayIcon() override;

  bool HostAvailable() override;
  void Show(const QIcon& icon) override;
  void Remove() override;

 private:
  void WatchHost();

  std::unique_ptr<QSystemTrayIcon> icon_;  // made at the first Show
  std::unique_ptr<QTimer> hostChange_;     // reports a change once Qt has dealt with it
};

}  // namespace platform
