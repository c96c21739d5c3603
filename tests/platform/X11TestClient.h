#pragma once
// Another program on the test's X display, on a raw connection of its own:
// it competes for grabs, types, changes the keymap, and takes selections
// without ever answering for them.
#include <QGuiApplication>
#include <QList>
#include <QtTest>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#define REQUIRE_X11()                                      \
  if (QGuiApplication::platformName() != "xcb")           \
  QSKIP("needs an X11 display")

namespace x11test {

inline Display* g_trapped = nullptr;
inline int g_errors = 0;

inline int CountError(Display* display, XErrorEvent*) {
  if (display == g_trapped) ++g_errors;
  return 0;
}

class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {
    if (display_) window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  }
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;
  bool ok() const { return display_ != nullptr; }

  bool Grab(KeySym key, unsigned mask) {
    XSync(display_, False);
    g_trapped = display_;
    g_errors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountError);
    XGrabKey(display_, XKeysymToKeycode(display_, key), mask, DefaultRootWindow(display_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    g_trapped = nullptr;
    return g_errors == 0;
  }
  void Ungrab(KeySym key, unsigned mask) {
    XUngrabKey(display_, XKeysymToKeycode(display_, key), mask, DefaultRootWindow(display_));
    XSync(display_, False);
  }
  // Presses the keys in order and releases them in reverse.
  void Type(const std::vector<KeySym>& chord) {
    for (KeySym key : chord) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    for (auto it = chord.rbegin(); it != chord.rend(); ++it)
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    XSync(display_, False);
  }
  // Moves every key of one modifier to another (Alt from Mod1 to Mod3, as
  // some keymaps have it); returns what to restore.
  XModifierKeymap* MoveModifier(int from, int to) {
    XModifierKeymap* saved = XGetModifierMapping(display_);
    XModifierKeymap* moved = XGetModifierMapping(display_);
    for (int k = 0; k < saved->max_keypermod; ++k) {
      const KeyCode code = saved->modifiermap[from * saved->max_keypermod + k];
      if (!code) continue;
      moved = XDeleteModifiermapEntry(moved, code, from);
      moved = XInsertModifiermapEntry(moved, code, to);
    }
    SetModifiers(moved);
    XFreeModifiermap(moved);
    return saved;
  }
  void SetModifiers(XModifierKeymap* map) {
    // Refused as busy while a modifier key is down; none is for long here.
    for (int tries = 0; tries < 100 && XSetModifierMapping(display_, map) == MappingBusy; ++tries) QTest::qWait(20);
    XSync(display_, False);
  }
  unsigned ModifierState() {
    Window root, child;
    int x, y, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return mask & 0xFF;
  }
  // The modifier bit the server sets while Num Lock is on, as seen by turning it on.
  unsigned NumLockMask() {
    Type({XK_Num_Lock});
    const unsigned mask = ModifierState();
    Type({XK_Num_Lock});
    return mask;
  }
  std::vector<unsigned> LockVariants(unsigned mask) {
    const unsigned num = NumLockMask();
    return {mask, mask | LockMask, mask | num, mask | num | LockMask};
  }

  Window OwnerOf(const char* selection) { return XGetSelectionOwner(display_, AtomOf(selection)); }
  void Own(const char* selection) { SetOwner(selection, window_); }
  void Clear(const char* selection) { SetOwner(selection, None); }
  void Key(KeySym key, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
    XSync(display_, False);
  }
  // The symbols of one key code, and setting them.
  QList<KeySym> SymsOf(KeyCode code) {
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display_, code, 1, &perCode);
    QList<KeySym> syms(map, map + perCode);
    XFree(map);
    return syms;
  }
  void SetSyms(KeyCode code, QList<KeySym> syms) {
    XChangeKeyboardMapping(display_, code, static_cast<int>(syms.size()), syms.data(), 1);
    XSync(display_, False);
  }
  KeyCode CodeOf(KeySym key) { return XKeysymToKeycode(display_, key); }

  // Shows the client's window, which names process `claimed` as its own,
  // and gives it the keyboard focus.
  void FocusOwnWindow(long claimed) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // mapped at once, whatever a window manager does
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    const auto pid = static_cast<unsigned long>(claimed);
    XChangeProperty(display_, window_, AtomOf("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapRaised(display_, window_);
    XSync(display_, False);
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }

 private:
  Atom AtomOf(const char* name) { return XInternAtom(display_, name, False); }
  void SetOwner(const char* selection, Window owner) {
    XSetSelectionOwner(display_, AtomOf(selection), owner, CurrentTime);
    XSync(display_, False);
  }
  Display* display_;
  Window window_ = 0;
};

}  // namespace x11test
