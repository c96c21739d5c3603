#include "app/DisplayCheck.h"

#include <dlfcn.h>

#include <cstdlib>

namespace app {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The libraries Qt's own platform plugins use, loaded for the question and
// left loaded for Qt (unloaded, they would be loaded again a moment later);
// where one is missing, the answer is left to Qt: an empty question.
std::function<bool()> X11Question() {
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!xcb) return {};
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return {};
  return [connect, hasError, disconnect] {
    void* connection = connect(nullptr, nullptr);
    const bool answers = connection && hasError(connection) == 0;
    if (connection) disconnect(connection);
    return answers;
  };
}

// Empty: the answer is known without asking (in *known).
std::function<bool()> WaylandQuestion(bool* known) {
  *known = true;
  // A socket handed over by the compositor is for Qt to take, not to try.
  if (!Environment("WAYLAND_SOCKET").empty()) return {};
  // A name with no runtime folder to find it in leads nowhere (and the
  // library would say so on a line of its own).
  const std::string name = Environment("WAYLAND_DISPLAY");
  if ((name.empty() || name.front() != '/') && Environment("XDG_RUNTIME_DIR").empty()) {
    *known = false;
    return {};
  }
  void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!wayland) return {};
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(wayland, "wl_display_disconnect"));
  if (!connect || !disconnect) return {};
  return [connect, disconnect] {
    void* display = connect(nullptr);
    if (display) disconnect(display);
    return display != nullptr;
  };
}

std::string Shown(const std::string& value) { return value.empty() ? "(unset)" : value; }

}  // namespace

DisplayCheck DecideDisplay(const std::string& qpa, const std::string& display, bool x11,
                           const std::string& waylandDisplay, bool wayland, bool waylandSession) {
  DisplayCheck check;
  const bool asksX11 = Contains(qpa, "xcb");
  const bool asksWayland = Contains(qpa, "wayland");
  // Another platform asked for (offscreen, a VNC one...): Qt's own business.
  if (!qpa.empty() && !asksX11 && !asksWayland) return check;
  const bool triesX11 = qpa.empty() || asksX11;
  const bool triesWayland = qpa.empty() || asksWayland;
  const bool x11Usable = triesX11 && x11;
  const bool waylandUsable = triesWayland && wayland;
  if (x11Usable || waylandUsable) {
    // Qt would pick the one out of reach and stop there: the other is named.
    if (qpa.empty() && waylandSession && !wayland) check.platform = "xcb";
    if (qpa.empty() && !waylandSession && !x11) check.platform = "wayland";
    return check;
  }
  check.reachable = false;
  std::string tried;
  if (triesX11) tried += "X11 (DISPLAY=" + Shown(display) + ")";
  if (triesWayland) tried += std::string(tried.empty() ? "" : " nor ") + "Wayland (WAYLAND_DISPLAY=" + Shown(waylandDisplay) + ")";
  check.message = "no display can be reached: neither " + tried;
  if (triesX11 != triesWayland) check.message = "no display can be reached: " + tried + " does not answer";
  return check;
}

std::function<DisplayCheck()> PrepareDisplayCheck() {
  const std::string qpa = Environment("QT_QPA_PLATFORM");
  const std::string display = Environment("DISPLAY");
  const std::string waylandDisplay = Environment("WAYLAND_DISPLAY");
  const bool waylandSession = Environment("XDG_SESSION_TYPE") == "wayland";
  const bool askOnly = !qpa.empty() && !Contains(qpa, "xcb") && !Contains(qpa, "wayland");
  if (askOnly) return [] { return DisplayCheck(); };
  std::function<bool()> x11;
  if (!display.empty()) x11 = X11Question();
  bool waylandKnown = false;
  std::function<bool()> wayland;
  const bool waylandNamed = !waylandDisplay.empty() || waylandSession || !Environment("WAYLAND_SOCKET").empty();
  if (waylandNamed) wayland = WaylandQuestion(&waylandKnown);
  return [=] {
    const bool x11Answers = !display.empty() && (!x11 || x11());
    const bool waylandAnswers = waylandNamed && (wayland ? wayland() : waylandKnown);
    return DecideDisplay(qpa, display, x11Answers, waylandDisplay, waylandAnswers, waylandSession);
  };
}

}  // namespace app
