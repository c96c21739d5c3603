#pragma once
// The keyboard of the X11 desktop: its state, and key events put in through XTest.
#include <cstdint>

#include "platform/Keyboard.h"

namespace platform {

// Uses the display of the running Qt application; on any other platform
// (offscreen, Wayland) no key counts as held and nothing is injected.
class X11Keyboard : public IKeyboard {
 public:
  bool AnyKeyHeld() override;
  // Codes without an X key (see X11Keymap::KeySymOf) are ignored.
  void InjectKey(std::uint32_t virtualKey, bool up) override;
};

}  // namespace platform
