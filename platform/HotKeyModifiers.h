#pragma once
// The modifier flags of a key combination, as hotkey codes and every desktop
// layer spell them.
#include <cstdint>

namespace platform {

constexpr std::uint32_t kModAlt = 1;
constexpr std::uint32_t kModControl = 2;
constexpr std::uint32_t kModShift = 4;
constexpr std::uint32_t kModWin = 8;

}  // namespace platform
