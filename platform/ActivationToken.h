#pragma once
// An activation token: a launcher's or desktop's proof that the user asked
// for a program's window just now (xdg-activation's token, or an X11
// startup id), handed from process to process as text. Plain C++.
#include <cstddef>
#include <string>

namespace platform {

// Far more than any desktop's tokens; keeps a hand-over line short.
inline constexpr std::size_t kActivationTokenMax = 1024;

// Printable ASCII without spaces, not empty, not longer than the maximum:
// anything else is no token and is dropped.
inline bool IsActivationToken(const std::string& text) {
  if (text.empty() || text.size() > kActivationTokenMax) return false;
  for (const char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace platform
