#pragma once
// Whether a process is a terminal emulator, told by what it holds rather
// than by its name: a terminal keeps the master side of the pseudo-terminal
// its shell runs on. One process serving many terminal windows (VTE's
// servers, for instance) holds one master for each.
#include <string>

namespace platform {

enum class TerminalMaster {
  kNone,     // no pseudo-terminal master among its files, or no such process
  kHeld,     // at least one
  kUnknown,  // its files cannot be seen (a process of another user)
};

// procRoot is where the process table is mounted; tests put a fake one there.
TerminalMaster HoldsTerminalMaster(long pid, const std::string& procRoot = "/proc");

}  // namespace platform
