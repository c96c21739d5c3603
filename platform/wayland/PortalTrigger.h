#pragma once
// A hotkey as the desktop portal's shortcuts take it: modifier words and an
// XKB key name joined by '+', such as "CTRL+ALT+F12" or "SHIFT+LOGO+T".
#include <QString>
#include <cstdint>

namespace platform {

// The trigger of a virtual-key code (8..255) with the registration's
// modifier flags; "" when the key has no name the portal knows.
QString PortalTrigger(std::uint32_t modifiers, std::uint32_t virtualKey);

}  // namespace platform
