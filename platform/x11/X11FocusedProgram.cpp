#include "platform/x11/X11FocusedProgram.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/x11/TerminalProcess.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// Window trees are shallow; this only guards against a loop.
constexpr int kMostAncestors = 32;

xcb_atom_t AtomOf(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The property's bytes; "" when the window has none (or is gone).
std::string PropertyOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr);
  if (!reply) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

long FocusedWindowProcess() {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection) return 0;
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!focus) return 0;
  xcb_window_t window = focus->focus;
  std::free(focus);
  const xcb_atom_t pidAtom = AtomOf(connection, "_NET_WM_PID");
  // The focus may rest on a child of the program's top-level window, which
  // alone carries the process.
  for (int depth = 0; depth < kMostAncestors; ++depth) {
    if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
    const std::string pid = PropertyOf(connection, window, pidAtom, XCB_ATOM_CARDINAL);
    if (pid.size() >= 4) {
      const std::string machine = PropertyOf(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
      // A process number of another machine names nothing here.
      if (!machine.empty() && machine != HostName()) return 0;
      std::uint32_t value = 0;
      std::memcpy(&value, pid.data(), sizeof value);
      return static_cast<long>(value);
    }
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return 0;
    const xcb_window_t parent = tree->parent;
    const xcb_window_t root = tree->root;
    std::free(tree);
    if (parent == XCB_NONE || parent == root) return 0;
    window = parent;
  }
  return 0;
}

bool FocusedProgramMayBeTerminal() {
  const long pid = FocusedWindowProcess();
  return pid > 0 && HoldsTerminalMaster(pid) != TerminalMaster::kNone;
}

}  // namespace platform
