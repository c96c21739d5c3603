#include "platform/wayland/GnomeShortcutHotKey.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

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

void GnomeShortcutHotKey::Remember(const std::string& accelerator) const {
  const std::size_t slash = memoryFile_.rfind('/');
  if (slash != std::string::npos && slash > 0) ::mkdir(memoryFile_.substr(0, slash).c_str(), 0700);
  std::ofstream memory(memoryFile_, std::ios::trunc);
  memory << accelerator << '\n';
}

HotKeyStatus GnomeShortcutHotKey::operator()(const HotKeyRequest& request) const {
  const std::string accelerator = GnomeAcceleratorOf(request.modifiers, request.virtualKey);
  if (accelerator.empty()) return HotKeyStatus::kNoSuchKey;
  if (executable_.empty() || option_.empty() || !GnomeCustomShortcut::Available()) return HotKeyStatus::kUnsupported;
  std::string remembered;
  if (std::ifstream memory{memoryFile_}) std::getline(memory, remembered);
  // Removed by the user after it was set up for this combination: left so.
  if (remembered == accelerator && !GnomeCustomShortcut::Listed()) return HotKeyStatus::kActive;
  const std::string command = GnomeCustomShortcut::CommandOf(executable_, option_);
  const auto outcome = GnomeCustomShortcut::Set(accelerator, command, "Quorvel Translator lookup");
  if (outcome == GnomeCustomShortcut::Outcome::Made || outcome == GnomeCustomShortcut::Outcome::Kept) Remember(accelerator);
  switch (outcome) {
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
