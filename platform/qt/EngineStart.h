#pragma once
// The web engine ends the whole process when it is started as root with its
// sandbox on. Whether that would happen is known before the engine is loaded,
// so the window can say so instead of vanishing. Turning the sandbox off is
// the user's choice, never the program's.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct EngineStart {
  bool root = false;
  std::optional<std::string> disableSandbox;  // QTWEBENGINE_DISABLE_SANDBOX, when set (any value counts)
  std::optional<std::string> engineFlags;     // QTWEBENGINE_CHROMIUM_FLAGS, when set
  std::vector<std::string> arguments;         // the program's own arguments

  // The conditions of this process.
  static EngineStart Current();
};

// True when the engine would refuse to start and end the program.
bool EngineRefusesToStart(const EngineStart& start);

// The error box text for that case.
const char* EngineRefusalText();

}  // namespace platform
