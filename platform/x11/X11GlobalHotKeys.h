#pragma once
// System-wide key combinations through key grabs on the X11 root window.
#include <memory>

#include "platform/GlobalHotKeys.h"

namespace platform {

// Uses the display of the running Qt application; on any other platform
// (offscreen, Wayland) every registration is answered kUnsupported. Answers
// come before Register returns. Grabs follow the keymap: after a change of
// layout a combination is grabbed again on the key that now carries its symbol.
class X11GlobalHotKeys : public IGlobalHotKeys {
 public:
  X11GlobalHotKeys();
  ~X11GlobalHotKeys() override;
  X11GlobalHotKeys(const X11GlobalHotKeys&) = delete;
  X11GlobalHotKeys& operator=(const X11GlobalHotKeys&) = delete;

  void Register(const HotKeyRequest& request) override;
  void Unregister(std::uint16_t id) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
