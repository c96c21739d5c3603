// Samples where a top-level window is, every 10 ms, from before it appears
// until a while after it was first viewable.
//   window_track NAME SECONDS [WAIT_SECONDS]
// Prints "screen W H", then one line per sample once the window exists:
//   MS VIEWABLE X Y WIDTH HEIGHT LEFT RIGHT TOP BOTTOM
// (milliseconds since start, 1 when viewable, the client area's place and
// size on the root window, the frame extents or -1 while none are set).
// Exits 1 when no window whose name contains NAME became viewable in time.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

xcb_connection_t* connection;
xcb_window_t root;

xcb_atom_t Atom(const char* name) {
  auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
  std::free(reply);
  return atom;
}

bool NameContains(xcb_window_t window, const std::string& part) {
  auto* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr);
  bool found = false;
  if (reply) {
    const std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    found = name.find(part) != std::string::npos;
  }
  std::free(reply);
  return found;
}

// The client is a child of the root until the window manager puts it into a frame.
xcb_window_t Find(xcb_window_t parent, const std::string& part, int depth) {
  auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
  if (!tree) return XCB_WINDOW_NONE;
  xcb_window_t found = XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    if (NameContains(children[i], part)) found = children[i];
    else if (depth > 1) found = Find(children[i], part, depth - 1);
  }
  std::free(tree);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string name = argv[1];
  const auto follow = std::chrono::milliseconds(static_cast<int>(std::atof(argv[2]) * 1000));
  const auto wait = std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 30);
  connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  root = screen->root;
  const xcb_atom_t extentsAtom = Atom("_NET_FRAME_EXTENTS");
  std::printf("screen %d %d\n", screen->width_in_pixels, screen->height_in_pixels);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Clock::time_point firstViewable{};
  xcb_window_t window = XCB_WINDOW_NONE;
  for (auto next = start;; next += std::chrono::milliseconds(10)) {
    std::this_thread::sleep_until(next);
    const auto now = Clock::now();
    if (firstViewable != Clock::time_point{} && now - firstViewable > follow) return 0;
    if (firstViewable == Clock::time_point{} && now - start > wait) return 1;
    if (!window) window = Find(root, name, 3);
    if (!window) continue;
    auto* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    auto* place =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    auto* extents = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (!attributes || !geometry || !place) return 1;  // the window went away
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    long frame[4] = {-1, -1, -1, -1};
    if (extents && xcb_get_property_value_length(extents) == 16) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
      for (int i = 0; i < 4; ++i) frame[i] = v[i];
    }
    std::printf("%lld %d %d %d %d %d %ld %ld %ld %ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()),
                viewable, place->dst_x, place->dst_y, geometry->width, geometry->height, frame[0], frame[1], frame[2],
                frame[3]);
    std::fflush(stdout);
    if (viewable && firstViewable == Clock::time_point{}) firstViewable = now;
    std::free(attributes);
    std::free(geometry);
    std::free(place);
    std::free(extents);
  }
}
