#include "platform/X11Keyboard.h"
#include "platform/X11Display.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QGuiApplication>

#include "platform/X11GlobalHotKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform {
namespace {

// Xlib keeps its own copy of the keymap and renews it only on events that Qt,
// which reads the connection, never passes to it (XKeysymToKeycode would go on
// using the keymap of start-up); so the server's keymap is asked for each time.
KeyCode KeycodeOf(Display* display, KeySym keysym) {
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
  if (!map) return 0;
  KeyCode found = 0;
  // Earlier columns first, as XKeysymToKeycode does: an unshifted key wins.
  for (int column = 0; column < perCode && found == 0; ++column)
    for (int code = first; code <= last; ++code)
      if (map[(code - first) * perCode + column] == keysym) {
        found = static_cast<KeyCode>(code);
        break;
      }
  XFree(map);
  return found;
}

}  // namespace

bool X11Keyboard::AnyKeyHeld() {
  Display* display = QtDisplay();
  if (!display) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (char bits : keys)
    if (bits != 0) return true;
  return false;
}

void X11Keyboard::InjectKey(std::uint32_t virtualKey, bool up) {
  Display* display = QtDisplay();
  if (!display) return;
  const unsigned long keysym = X11GlobalHotKeys::KeySymOf(virtualKey);
  // Not kept between events: the keymap may be changed at any time.
  const KeyCode keycode = keysym ? KeycodeOf(display, keysym) : 0;
  if (keycode == 0) return;
  XTestFakeKeyEvent(display, keycode, up ? False : True, CurrentTime);
  XFlush(display);
}

}  // namespace platform
