#include "platform/wayland/GnomeAccelerator.h"

#include <cctype>

#include "platform/GlobalHotKeys.h"
#include "platform/wayland/PortalTrigger.h"

namespace platform {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Modifier words as GTK's accelerator parser takes them.
unsigned ModifierOf(const std::string& word) {
  const std::string name = Lower(word);
  if (name == "shift" || name == "shft") return GnomeAccelerator::kShift;
  if (name == "control" || name == "ctrl" || name == "ctl" || name == "primary") return GnomeAccelerator::kControl;
  if (name == "alt" || name == "mod1") return GnomeAccelerator::kAlt;
  if (name == "super" || name == "mod4") return GnomeAccelerator::kSuper;
  if (name == "hyper") return GnomeAccelerator::kHyper;
  if (name == "meta") return GnomeAccelerator::kMeta;
  if (name == "release") return GnomeAccelerator::kRelease;
  return 0;
}

// Keys with two names in XKB.
std::string CanonicalKey(const std::string& name) {
  const std::string key = Lower(name);
  if (key == "prior") return "page_up";
  if (key == "next") return "page_down";
  if (key == "kp_prior") return "kp_page_up";
  if (key == "kp_next") return "kp_page_down";
  return key;
}

}  // namespace

std::string GnomeAcceleratorOf(std::uint32_t modifiers, std::uint32_t virtualKey) {
  // The portal's trigger names the key as XKB does; GNOME writes letters small.
  const std::string trigger = PortalTrigger(0, virtualKey).toStdString();
  if (trigger.empty()) return {};
  std::string accelerator;
  if (modifiers & kModControl) accelerator += "<Control>";
  if (modifiers & kModShift) accelerator += "<Shift>";
  if (modifiers & kModAlt) accelerator += "<Alt>";
  if (modifiers & kModWin) accelerator += "<Super>";
  return accelerator + (trigger.size() == 1 ? Lower(trigger) : trigger);
}

std::optional<GnomeAccelerator> GnomeAccelerator::Parse(const std::string& text) {
  GnomeAccelerator parsed;
  std::size_t at = 0;
  while (at < text.size() && text[at] == '<') {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) return std::nullopt;
    const unsigned modifier = ModifierOf(text.substr(at + 1, end - at - 1));
    if (modifier == 0) return std::nullopt;
    parsed.modifiers |= modifier;
    at = end + 1;
  }
  const std::string key = text.substr(at);
  if (key.empty() || Lower(key) == "disabled") return std::nullopt;
  for (const char c : key)
    if (std::isspace(static_cast<unsigned char>(c)) || c == '<' || c == '>') return std::nullopt;
  parsed.key = CanonicalKey(key);
  return parsed;
}

}  // namespace platform
