#include "platform/DesktopFactory.h"

#include "platform/none/NoDesktop.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

namespace platform {

std::unique_ptr<IDesktop> DesktopFactory::Make(const QString& platformName, const std::string& lookupOption) {
  if (platformName == QLatin1String("xcb")) return std::make_unique<X11Desktop>();
  if (platformName == QLatin1String("wayland")) return std::make_unique<WaylandDesktop>(lookupOption);
  return std::make_unique<NoDesktop>();
}

}  // namespace platform
