#pragma once
// Whether a display can be reached before Qt is loaded: Qt ends a process
// that finds none with an abort and advice to reinstall it.
#include <functional>
#include <string>

namespace app {

struct DisplayCheck {
  bool reachable = true;
  // Where set, the platform to ask Qt for: the one it would pick is out of reach, this one is not.
  std::string platform;
  std::string message;  // one line naming what was tried, when none can be reached
};

// Which platform Qt would try (QT_QPA_PLATFORM, XDG_SESSION_TYPE) and
// whether X11 (DISPLAY) and Wayland (WAYLAND_DISPLAY) answer, in two steps:
// the libraries the question needs are loaded here, on the calling thread;
// the question returned may be asked on another thread while this one goes on
// loading (the loader takes one library at a time, so loading them there
// would only wait for this thread).
std::function<DisplayCheck()> PrepareDisplayCheck();

// The decision from the facts, for tests. qpa: QT_QPA_PLATFORM ("" unset).
DisplayCheck DecideDisplay(const std::string& qpa, const std::string& display, bool x11,
                           const std::string& waylandDisplay, bool wayland, bool waylandSession);

}  // namespace app
