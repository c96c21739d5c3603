#include "platform/wayland/DataControlProbe.h"

#include <wayland-client.h>

#include <cstring>

namespace platform {
namespace {

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_data_control_manager_v1") == 0 ||
      std::strcmp(interface, "ext_data_control_manager_v1") == 0)
    *static_cast<bool*>(data) = true;
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {Global, GlobalRemove};

}  // namespace

bool DataControlProbe::Offered() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return true;
  bool offered = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offered);
  // One round trip: the compositor sends every global before the answer.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered || !answered;
}

}  // namespace platform
