#include "platform/wayland/GnomeShortcutHotKey.h"

#include <cctype>
#include <sstream>

#include "hotkey/LookupRequest.h"
#include "platform/wayland/GnomeAccelerator.h"
#include "platform/wayland/GnomeCustomShortcut.h"

namespace platform {

bool GnomeShortcutHotKey::IsGnome(const std::string& currentDesktop) {
  std::istringstream names(currentDesktop);
  for (std::string name; std::getline(names, name, ':');) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "GNOME") return true;
  }
  return false;
}

HotKeyStatus GnomeShortcutHotKey::operator()(const HotKeyRequest& request) const {
  const std::string accelerator = GnomeAcceleratorOf(request.modifiers, request.virtualKey);
  if (accelerator.empty()) return HotKeyStatus::kNoSuchKey;
  if (executable_.empty() || !GnomeCustomShortcut::Available()) return HotKeyStatus::kUnsupported;
  const std::string command = GnomeCustomShortcut::CommandOf(executable_, hotkey::kLookupSelectionOption);
  switch (GnomeCustomShortcut::Set(accelerator, command, "Quorvel Translator lookup")) {
    case GnomeCustomShortcut::Outcome::Made:
      return HotKeyStatus::kSetUpInDesktop;
    case GnomeCustomShortcut::Outcome::Kept:
      return HotKeyStatus::kActive;
    case GnomeCustomShortcut::Outcome::Taken:
      return HotKeyStatus::kTaken;
    case GnomeCustomShortcut::Outcome::Unavailable:
      break;
  }
  return HotKeyStatus::kUnsupported;
}

}  // namespace platform
