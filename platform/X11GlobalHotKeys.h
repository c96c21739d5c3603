#pragma once
// System-wide key combinations through key grabs on the X11 root window.
#include <cstdint>
#include <memory>

#include "platform/GlobalHotKeys.h"

namespace platform {

// Uses the display of the running Qt application; on any other platform
// (offscreen, Wayland) every registration is refused.
class X11GlobalHotKeys : public IGlobalHotKeys {
 public:
  X11GlobalHotKeys();
  ~X11GlobalHotKeys() override;
  X11GlobalHotKeys(const X11GlobalHotKeys&) = delete;
  X11GlobalHotKeys& operator=(const X11GlobalHotKeys&) = delete;

  bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  void Unregister(std::uint16_t id) override;

  // The X keysym of a virtual-key code, 0 when it has none.
  static unsigned long KeySymOf(std::uint32_t virtualKey);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
