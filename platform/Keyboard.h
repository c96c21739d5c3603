#pragma once
// The keyboard as the selection capture uses it: its state and key injection.
#include <cstdint>

namespace platform {

// Virtual-key codes of the keys the capture injects.
constexpr std::uint32_t kVirtualKeyControl = 17;
constexpr std::uint32_t kVirtualKeyC = 67;

class IKeyboard {
 public:
  virtual ~IKeyboard() = default;
  // Whether any key of the keyboard is held down now; false when it cannot be told.
  virtual bool AnyKeyHeld() = 0;
  // Puts one key event into the desktop's input, where the focused program
  // receives it. The key's code is looked up anew for every event.
  virtual void InjectKey(std::uint32_t virtualKey, bool up) = 0;
};

}  // namespace platform
