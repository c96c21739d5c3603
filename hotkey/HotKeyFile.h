#pragma once
// The one-line file that holds the hotkey text.
#include <cstddef>
#include <string>

namespace hotkey {

// exeDir + separator + "hotkey.txt" (no second separator when exeDir has one).
std::string HotKeyFilePath(const std::string& exeDir);

// The longest first line read (CRs not counted); a hotkey text has no use for more.
constexpr std::size_t kMaxHotKeyLine = 64 * 1024;

struct HotKeyFileLine {
  bool exists = false;
  std::string text;  // the first line as read, "" when the file does not exist
};

// Reads the first line: up to LF, Ctrl-Z or the end, every CR dropped, the
// bytes otherwise untouched. No file: exists is false. Anything but a regular
// file (a pipe, a device), a first line longer than kMaxHotKeyLine bytes, or
// any other failure to open or read throws std::runtime_error. Never blocks
// on opening.
HotKeyFileLine ReadHotKeyFile(const std::string& path);

// Replaces the file (the target of a symbolic link) with text + CR LF through
// a new file beside it renamed over it, keeping the old file's permissions.
// Returns false, leaving any existing file as it was, when the new file
// cannot be created or the name is taken by something other than a regular
// file (errno then tells why); throws std::runtime_error when writing it fails.
bool WriteHotKeyFile(const std::string& path, const std::string& text);

}  // namespace hotkey
