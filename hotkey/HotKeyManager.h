#pragma once
// The hotkey component: registers hotkey codes with the desktop and reports
// presses of them as codes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/GlobalHotKeys.h"

namespace hotkey {

class THotKeyManager {
 public:
  explicit THotKeyManager(platform::IGlobalHotKeys& host);
  // Releases the registrations from the last to the first.
  ~THotKeyManager();
  THotKeyManager(const THotKeyManager&) = delete;
  THotKeyManager& operator=(const THotKeyManager&) = delete;

  // Registers a hotkey code under the identifier of the name
  // "HotKeyManagerHotKey" + decimal code and returns the identifier; 0 when
  // the desktop has refused the combination already (it answers at once on
  // X11) or no identifier is left. The desktop's answer, at once or later,
  // goes to OnRegistration; a refusal gives the identifier up.
  std::uint16_t RegisterHotKeyCode(std::uint32_t code);

  // A press of a registered code, with the registration's identifier.
  std::function<void(std::uint32_t HotKey, std::uint16_t Index)> OnHotKeyPressed;
  // The desktop's answer to a registration.
  std::function<void(std::uint32_t HotKey, platform::HotKeyStatus status)> OnRegistration;

 private:
  struct Registration {
    std::uint32_t code;
    std::uint16_t id;
  };
  void Pressed(std::uint32_t modifiers, std::uint32_t virtualKey);
  void Answered(std::uint16_t id, platform::HotKeyStatus status);

  platform::IGlobalHotKeys& host_;
  std::vector<Registration> registrations_;
};

}  // namespace hotkey
