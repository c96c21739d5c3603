#pragma once
// Chooses the desktop layer by Qt's platform plugin.
#include <QString>
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace platform {

class DesktopFactory {
 public:
  // platformName as QGuiApplication::platformName() gives it: "xcb" is X11,
  // "wayland" Wayland; any other gets a layer that registers no hotkey and
  // captures nothing, as does a desktop whose module cannot be loaded.
  // moduleDir: the folder of the desktop modules (quorvel_desktop_x11.so,
  // quorvel_desktop_wayland.so).
  // lookupOption: what the program's executable takes to look the selection
  // up, for a desktop that binds a key to a command (empty: none is bound).
  static std::unique_ptr<IDesktop> Make(const QString& platformName, const QString& moduleDir,
                                        const std::string& lookupOption = {});
};

}  // namespace platform
