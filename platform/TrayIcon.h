#pragma once
// The program's icon in the desktop's notification area.
#include <QIcon>
#include <functional>

namespace platform {

class ITrayIcon {
 public:
  virtual ~ITrayIcon() = default;
  // Whether a notification area is there to show the icon.
  virtual bool HostAvailable() = 0;
  // Shows the icon; showing it again leaves one icon.
  virtual void Show(const QIcon& icon) = 0;
  virtual void Remove() = 0;
  // A left click on the icon, reported once also for a double click.
  std::function<void()> onLeftClick;
  // The notification area came or went while the icon was shown;
  // HostAvailable() tells which.
  std::function<void()> onHostChanged;
};

}  // namespace platform
