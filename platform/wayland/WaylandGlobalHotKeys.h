#pragma once
// System-wide key combinations on Wayland, through the desktop portal. The
// portal answers later, through onRegistered.
#include <cstdint>
#include <memory>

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

 private:
  void Bind();

  bool heldHere_ = true;
  bool waiting_ = false;  // registered while not held
  std::unique_ptr<PortalGlobalShortcuts> portal_;
  HotKeyRequest held_;  // id 0: none
};

}  // namespace platform
