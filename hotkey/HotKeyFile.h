#pragma once
// The one-line file beside the executable that holds the hotkey text.
#include <string>

namespace hotkey {

// exeDir + separator + "hotkey.txt" (no second separator when exeDir has one).
std::string HotKeyFilePath(const std::string& exeDir);

struct HotKeyFileLine {
  bool exists = false;
  std::string text;  // the first line as read, "" when the file does not exist
};

// Reads the first line: up to LF, Ctrl-Z or the end, every CR dropped, the
// bytes otherwise untouched. No file: exists is false. Any other failure to
// open or read throws std::runtime_error.
HotKeyFileLine ReadHotKeyFile(const std::string& path);

// Replaces the file with text + CR LF through a new file renamed over it.
// Returns false, leaving any existing file as it was, when the new file
// cannot be created; throws std::runtime_error when writing it fails.
bool WriteHotKeyFile(const std::string& path, const std::string& text);

}  // namespace hotkey
