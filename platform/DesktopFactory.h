#pragma once
// Chooses the desktop layer by Qt's platform plugin.
#include <QString>
#include <memory>

#include "platform/Desktop.h"

namespace platform {

class DesktopFactory {
 public:
  // platformName as QGuiApplication::platformName() gives it: "xcb" is X11,
  // "wayland" Wayland; any other gets a layer that registers no hotkey and
  // captures nothing.
  static std::unique_ptr<IDesktop> Make(const QString& platformName);
};

}  // namespace platform
