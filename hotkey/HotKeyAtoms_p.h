#pragma once
// The identifiers the hotkey component hands out; private to it and its tests.
#include <cstdint>
#include <string>

namespace hotkey {

// A process-wide table of names with reference counts, handing out 16-bit
// identifiers from 0xC000 up, as the desktop's atom table does.
std::uint16_t AddHotKeyAtom(const std::string& name);  // 0 when the table is full
void DeleteHotKeyAtom(std::uint16_t atom);
std::uint16_t FindHotKeyAtom(const std::string& name);  // 0 when not held
std::string HotKeyAtomName(std::uint16_t atom);         // "" when not held

}  // namespace hotkey
