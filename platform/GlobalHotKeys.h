#pragma once
// System-wide key combinations.
#include <cstdint>
#include <functional>

namespace platform {

// Modifier flags as the hotkey code's registration uses them.
constexpr std::uint32_t kModAlt = 1;
constexpr std::uint32_t kModControl = 2;
constexpr std::uint32_t kModShift = 4;
constexpr std::uint32_t kModWin = 8;

class IGlobalHotKeys {
 public:
  virtual ~IGlobalHotKeys() = default;
  // Grabs the combination of a virtual-key code (8..255) and modifier flags
  // for the whole desktop under the given identifier; false when refused,
  // and then nothing stays grabbed.
  virtual bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtualKey) = 0;
  virtual void Unregister(std::uint16_t id) = 0;
  // Called on the UI thread for each press of a registered combination,
  // with the modifiers and key of the press.
  std::function<void(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtualKey)> onPressed;
};

}  // namespace platform
