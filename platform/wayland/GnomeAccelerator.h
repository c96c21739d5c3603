#pragma once
// Key combinations in GNOME's accelerator form ("<Control><Shift>F12"), as
// its keyboard settings store them, and compared as GNOME compares them: by
// modifiers and key, whatever the spelling ("<Primary>" is "<Control>").
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The accelerator of a virtual-key code (8..255) with HotKeyRequest's
// modifier flags; "" when the key has no name GNOME knows.
std::string GnomeAcceleratorOf(std::uint32_t modifiers, std::uint32_t virtualKey);

struct GnomeAccelerator {
  unsigned modifiers = 0;  // GnomeAccelerator::k* flags
  std::string key;         // the key's name, lower case

  static constexpr unsigned kShift = 1, kControl = 2, kAlt = 4, kSuper = 8, kHyper = 16, kMeta = 32, kRelease = 64;

  // Parses one stored accelerator; none for "", "disabled" and what is not one.
  static std::optional<GnomeAccelerator> Parse(const std::string& text);
  bool operator==(const GnomeAccelerator& other) const {
    return modifiers == other.modifiers && key == other.key;
  }
};

}  // namespace platform
