#pragma once
// System-wide key combinations on Wayland, through the desktop portal. The
// portal answers later, through onRegistered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "platform/GlobalHotKeys.h"

namespace platform {

class PortalGlobalShortcuts;

class WaylandGlobalHotKeys : public IGlobalHotKeys {
 public:
  WaylandGlobalHotKeys();
  ~WaylandGlobalHotKeys() override;
  WaylandGlobalHotKeys(const WaylandGlobalHotKeys&) = delete;
  WaylandGlobalHotKeys& operator=(const WaylandGlobalHotKeys&) = delete;

  // One combination at a time: the portal session holds one shortcut, and a
  // second registration while one is held is answered kTaken.
  void Register(const HotKeyRequest& request) override;
  void Unregister(std::uint16_t id) override;

  // Unheld, a registration waits (no answer, no portal session) until held:
  // the portal gives two copies of the program one session name.
  void SetHeld(bool held);
  // Where no portal binds the combination: a shortcut written into the
  // desktop's own keyboard settings (GNOME's), whose presses start the
  // program with --lookup-selection; it answers the status. Unset: none.
  std::function<HotKeyStatus(const HotKeyRequest& request)> desktopShortcut;
  // Called before a press is passed on, with the activation token the portal
  // gave with it (empty: none).
  std::function<void(const std::string& token)> onActivationToken;

 private:
  void Bind();
  void BindNow();
  PortalGlobalShortcuts& Portal();

  bool heldHere_ = true;
  bool waiting_ = false;  // registered while not held
  std::unique_ptr<PortalGlobalShortcuts> portal_;
  HotKeyRequest held_;  // id 0: none
  QObject context_;     // ends the calls queued for this object with it
};

}  // namespace platform
