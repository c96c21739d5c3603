#include "platform/none/NoGlobalHotKeys.h"

namespace platform {

void NoGlobalHotKeys::Register(const HotKeyRequest& request) {
  if (onRegistered) onRegistered(request.id, HotKeyStatus::kUnsupported);
}

}  // namespace platform
