#pragma once
// The program's own custom keyboard shortcut in GNOME's settings (what
// Settings → Keyboard → Custom Shortcuts shows), written through GSettings:
// one entry under a path of the program's own, added to the list of custom
// shortcuts beside the user's, which stay as they are. GNOME runs the
// entry's command on the key, also while the program is not running.
#include <string>

namespace platform {

class GnomeCustomShortcut {
 public:
  enum class Outcome {
    Made,         // the entry is new: the user should hear of it once
    Kept,         // the entry was there and now holds the accelerator
    Taken,        // GNOME or another custom shortcut uses the accelerator: nothing written
    Unavailable,  // GNOME's schemas are not installed, or the accelerator is none
  };

  // Where the entry lives, and the list it joins.
  static const char* const kListSchema;
  static const char* const kEntrySchema;
  static const char* const kEntryPath;

  // Whether the settings GNOME keeps its shortcuts in are installed.
  static bool Available();

  // Whether the program's entry is in GNOME's list of custom shortcuts.
  static bool Listed();

  // The command line that runs the executable with the option, as GNOME
  // splits it (shell quoting where the path needs it).
  static std::string CommandOf(const std::string& executable, const std::string& option);

  // Makes or updates the entry so that the accelerator ("<Control><Shift>F12")
  // runs the command, unless GNOME uses the accelerator already. Returns once
  // the settings are written.
  static Outcome Set(const std::string& accelerator, const std::string& command, const std::string& name);
};

}  // namespace platform
