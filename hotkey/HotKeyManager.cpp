#include "hotkey/HotKeyManager.h"

#include <iterator>
#include <map>

#include "hotkey/HotKeyAtoms_p.h"
#include "hotkey/HotKeyText.h"

namespace hotkey {

namespace {

constexpr std::uint32_t kFirstAtom = 0xC000;

struct Atom {
  std::string name;
  int references;
};

// Everything runs on the UI thread, so the table needs no lock.
std::map<std::uint16_t, Atom>& Atoms() {
  static std::map<std::uint16_t, Atom> atoms;
  return atoms;
}

}  // namespace

std::uint16_t FindHotKeyAtom(const std::string& name) {
  for (const auto& [id, atom] : Atoms())
    if (atom.name == name) return id;
  return 0;
}

std::string HotKeyAtomName(std::uint16_t id) {
  const auto it = Atoms().find(id);
  return it == Atoms().end() ? std::string() : it->second.name;
}

std::uint16_t AddHotKeyAtom(const std::string& name) {
  if (const std::uint16_t id = FindHotKeyAtom(name)) {
    ++Atoms()[id].references;
    return id;
  }
  for (std::uint32_t id = kFirstAtom; id <= 0xFFFF; ++id) {
    if (Atoms().count(static_cast<std::uint16_t>(id))) continue;
    Atoms()[static_cast<std::uint16_t>(id)] = Atom{name, 1};
    return static_cast<std::uint16_t>(id);
  }
  return 0;
}

void DeleteHotKeyAtom(std::uint16_t id) {
  const auto it = Atoms().find(id);
  if (it != Atoms().end() && --it->second.references == 0) Atoms().erase(it);
}

THotKeyManager::THotKeyManager(platform::IGlobalHotKeys& host) : host_(host) {
  host_.onPressed = [this](std::uint16_t, std::uint32_t modifiers, std::uint32_t virtualKey) {
    Pressed(modifiers, virtualKey);
  };
  host_.onRegistered = [this](std::uint16_t id, platform::HotKeyStatus status) { Answered(id, status); };
}

THotKeyManager::~THotKeyManager() {
  host_.onPressed = nullptr;
  host_.onRegistered = nullptr;
  while (!registrations_.empty()) {
    const Registration last = registrations_.back();
    host_.Unregister(last.id);
    DeleteHotKeyAtom(last.id);
    registrations_.pop_back();
  }
}

std::uint16_t THotKeyManager::RegisterHotKeyCode(std::uint32_t code) {
  std::uint32_t flags = 0, virtualKey = 0;
  SplitHotKeyCode(code, &flags, &virtualKey);
  const std::uint16_t id = AddHotKeyAtom("HotKeyManagerHotKey" + std::to_string(code));
  if (id == 0) return 0;
  // Held from the request on: a later answer may still refuse it.
  registrations_.push_back({code, id});
  platform::HotKeyRequest request;
  request.id = id;
  request.modifiers = flags;
  request.virtualKey = virtualKey;
  request.text = HotKeyTextOf(code);
  host_.Register(request);
  for (const Registration& r : registrations_)
    if (r.id == id && r.code == code) return id;
  return 0;
}

void THotKeyManager::Answered(std::uint16_t id, platform::HotKeyStatus status) {
  for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
    if (it->id != id) continue;
    const std::uint32_t code = it->code;
    if (status != platform::HotKeyStatus::kActive && status != platform::HotKeyStatus::kSetUpInDesktop) {
      registrations_.erase(std::next(it).base());
      DeleteHotKeyAtom(id);
    }
    if (OnRegistration) OnRegistration(code, status);
    return;
  }
}

void THotKeyManager::Pressed(std::uint32_t modifiers, std::uint32_t virtualKey) {
  // The code is rebuilt from the press itself, so only the exact registered
  // combination comes through.
  const std::uint32_t code = MakeHotKeyCode(modifiers, virtualKey);
  for (const Registration& r : registrations_) {
    if (r.code != code) continue;
    if (OnHotKeyPressed) OnHotKeyPressed(r.code, r.id);
    return;
  }
}

}  // namespace hotkey
