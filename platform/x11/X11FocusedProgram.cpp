#include "platform/x11/X11FocusedProgram.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>
#include <xcb/res.h>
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

// The process of the local client that made the window, as the X server knows
// it from the client's connection; 0 when the server cannot tell (no
// X-Resource 1.2, a client of another machine).
long ClientProcess(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
  if (!extension || !extension->present) return 0;
  xcb_res_query_version_reply_t* version =
      xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr);
  if (!version) return 0;
  const bool idsKnown = version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2);
  std::free(version);
  if (!idsKnown) return 0;
  const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  xcb_res_query_client_ids_reply_t* ids =
      xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr);
  if (!ids) return 0;
  long pid = 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem > 0; xcb_res_client_id_value_next(&it)) {
    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || xcb_res_client_id_value_value_length(it.data) < 1)
      continue;
    pid = static_cast<long>(*xcb_res_client_id_value_value(it.data));
    break;
  }
  std::free(ids);
  return pid;
}

// The process a window names for itself (_NET_WM_PID), or the nearest of its
// ancestors does: the focus may rest on a child of the program's top-level
// window, which alone carries it.
long NamedProcess(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t pidAtom = AtomOf(connection, "_NET_WM_PID");
  for (int depth = 0; depth < kMostAncestors; ++depth) {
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

}  // namespace

long FocusedWindowProcess() {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection) return 0;
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!focus) return 0;
  const xcb_window_t window = focus->focus;
  std::free(focus);
  // No window (None) or whichever is under the pointer (PointerRoot): no program.
  if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
  // The server's word first: _NET_WM_PID is only what a program says of
  // itself, and a sandboxed program's own number names another process here.
  if (const long pid = ClientProcess(connection, window)) return pid;
  return NamedProcess(connection, window);
}

bool FocusedProgramMayBeTerminal() {
  const long pid = FocusedWindowProcess();
  return pid > 0 && HoldsTerminalMaster(pid) != TerminalMaster::kNone;
}

}  // namespace platform
