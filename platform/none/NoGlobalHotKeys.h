#pragma once
// Global hotkeys where the desktop offers none to the program: every
// registration is answered kUnsupported.
#include "platform/GlobalHotKeys.h"

namespace platform {

class NoGlobalHotKeys : public IGlobalHotKeys {
 public:
  void Register(const HotKeyRequest& request) override;
  void Unregister(std::uint16_t) override {}
};

}  // namespace platform
