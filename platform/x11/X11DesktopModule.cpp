// The X11 layer's module: what the factory loads on X11.
#include "platform/x11/X11Desktop.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::IDesktop* QuorvelMakeDesktop(const char*) {
  return new platform::X11Desktop();
}
static_assert(std::is_same_v<decltype(&QuorvelMakeDesktop), platform::MakeDesktopFunction>);
