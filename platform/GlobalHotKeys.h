#pragma once
// System-wide key combinations, as every desktop layer offers them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/HotKeyModifiers.h"

namespace platform {

// One combination asked for.
struct HotKeyRequest {
  std::uint16_t id = 0;          // chosen by the caller; presses and answers carry it
  std::uint32_t modifiers = 0;   // kMod* flags
  std::uint32_t virtualKey = 0;  // the key, as a virtual-key code 8..255
  // The combination in words, modifiers first ("CTRL+ALT+F12"): for desktops
  // that take or show a combination as text (a shortcut portal).
  std::string text;  // UTF-8
};

// The desktop's answer to a registration.
enum class HotKeyStatus {
  kActive,        // presses will be reported
  kSetUpInDesktop,  // set up just now as a shortcut in the desktop's own keyboard settings, where it
                    // stays after the program ends; its presses start `quorvel --lookup-selection`
  kTaken,         // another program holds the combination
  kServerAction,  // the display server acts on it itself (a console switch...): no press can arrive
  kNoSuchKey,     // the keyboard has no key for it
  kUnsupported,   // this desktop offers the program no global hotkeys
};

class IGlobalHotKeys {
 public:
  virtual ~IGlobalHotKeys() = default;
  // Asks for the combination. The answer comes through onRegistered, once,
  // on the UI thread: before Register returns where the desktop answers at
  // once (a key grab), later where it asks the user (a portal). Anything but
  // kActive or kSetUpInDesktop leaves nothing registered under the id.
  virtual void Register(const HotKeyRequest& request) = 0;
  // Gives the combination up at once; no answer or press for the id follows.
  virtual void Unregister(std::uint16_t id) = 0;

  std::function<void(std::uint16_t id, HotKeyStatus status)> onRegistered;
  // A press of an active combination, with its modifiers and key. Called
  // from the event loop, never from inside the desktop's event handling,
  // so the handler may take its time and open boxes.
  std::function<void(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtualKey)> onPressed;
};

}  // namespace platform
