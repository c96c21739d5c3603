// The Wayland layer's module: what the factory loads on Wayland.
#include "platform/wayland/WaylandDesktop.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::IDesktop* QuorvelMakeDesktop(const char* lookupOption) {
  return new platform::WaylandDesktop(lookupOption ? lookupOption : "");
}
static_assert(std::is_same_v<decltype(&QuorvelMakeDesktop), platform::MakeDesktopFunction>);
