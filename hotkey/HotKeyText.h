#pragma once
// The hotkey code and its text form ("CTRL+ALT+F12"), with the key names.
#include <cstdint>
#include <string>

#include "platform/HotKeyModifiers.h"

namespace hotkey {

// Modifier flags of a split hotkey code: the desktop layer's own.
using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;
using platform::kModWin;

// Modifier bits of the hotkey code; the key code sits in bits 0-7.
constexpr std::uint32_t kCodeShift = 0x2000;
constexpr std::uint32_t kCodeCtrl = 0x4000;
constexpr std::uint32_t kCodeAlt = 0x8000;
constexpr std::uint32_t kCodeWin = 0x10000;

std::uint32_t MakeHotKeyCode(std::uint32_t flags, std::uint32_t virtualKey);
void SplitHotKeyCode(std::uint32_t code, std::uint32_t* flags, std::uint32_t* virtualKey);

// Name of a key code (8..255) as an English (US) layout calls it; "" when
// no key has that code.
std::string KeyNameOf(std::uint32_t keyCode);

// First key code from 8 to 255 whose name equals the name ignoring case; 0 if none.
std::uint32_t FindKeyByName(const std::string& name);

// The hotkey code of a hotkey text; 0 when the text defines no hotkey.
std::uint32_t ParseHotKeyText(const std::string& text);

// A hotkey code in words, modifiers first in capitals, as "CTRL+ALT+F12" or
// "SHIFT+WIN+T"; "" for a code whose key has no name.
std::string HotKeyTextOf(std::uint32_t code);

}  // namespace hotkey
