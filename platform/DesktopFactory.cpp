#include "platform/DesktopFactory.h"

#include <dlfcn.h>

#include <QFile>
#include <cstdio>

#include "platform/none/NoDesktop.h"

namespace platform {
namespace {

// The module stays loaded for the program's life: its layer's code is in it.
std::unique_ptr<IDesktop> FromModule(const QString& file, const std::string& lookupOption) {
  void* module = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
  auto make = module ? reinterpret_cast<MakeDesktopFunction>(dlsym(module, kMakeDesktopSymbol)) : nullptr;
  if (!make) {
    // An installation with a part missing: the program runs, without a hotkey.
    std::fprintf(stderr, "quorvel: the desktop module cannot be loaded: %s\n", dlerror());
    return nullptr;
  }
  return std::unique_ptr<IDesktop>(make(lookupOption.c_str()));
}

}  // namespace

std::unique_ptr<IDesktop> DesktopFactory::Make(const QString& platformName, const QString& moduleDir,
                                               const std::string& lookupOption) {
  std::unique_ptr<IDesktop> desktop;
  if (platformName == QLatin1String("xcb"))
    desktop = FromModule(moduleDir + QStringLiteral("/quorvel_desktop_x11.so"), lookupOption);
  else if (platformName == QLatin1String("wayland"))
    desktop = FromModule(moduleDir + QStringLiteral("/quorvel_desktop_wayland.so"), lookupOption);
  if (!desktop) desktop = std::make_unique<NoDesktop>();
  return desktop;
}

}  // namespace platform
