#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Keymap.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform {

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
  // Not kept between events: the keymap may be changed at any time.
  const unsigned keycode = X11Keymap(display, QtXcbConnection()).KeycodeOf(X11Keymap::KeySymOf(virtualKey));
  if (keycode == 0) return;
  XTestFakeKeyEvent(display, keycode, up ? False : True, CurrentTime);
  XFlush(display);
}

}  // namespace platform
