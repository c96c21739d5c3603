#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Keymap.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Combinations grabbed by this process. All hosts share Qt's one connection,
// and X lets a client grab the same combination twice, so a second
// registration of a combination is refused here instead.
std::set<std::pair<unsigned, unsigned>>& HeldCombinations() {
  static std::set<std::pair<unsigned, unsigned>> held;
  return held;
}

}  // namespace

class X11GlobalHotKeys::Impl : public QObject, public QAbstractNativeEventFilter {
 public:
  struct Grab {
    HotKeyRequest request;
    unsigned keycode = 0;
    unsigned mask = 0;
    std::set<unsigned> variants;  // the mask with each combination of the locks
    bool held = false;
  };

  explicit Impl(X11GlobalHotKeys& owner) : owner_(owner), display(QtDisplay()), connection(QtXcbConnection()) {
    if (!display) return;
    root = DefaultRootWindow(display);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &xkbEvent_, &error, &major, &minor)) xkbEvent_ = -1;
    qGuiApp->installNativeEventFilter(this);
  }

  ~Impl() override {
    // After the application is gone its connection is closed, and the grabs with it.
    const bool connected = Connected();
    for (Grab& grab : grabs) Release(grab, connected);
    if (connected) XFlush(display);
  }

  bool Connected() const { return display && QtDisplay() == display; }

  // Where the keymap puts the combination now: its key, modifier mask and
  // lock variants (keycode 0: no key carries its symbol).
  static void Place(Grab& grab, const X11Keymap& keymap) {
    grab.keycode = keymap.KeycodeOf(X11Keymap::KeySymOf(grab.request.virtualKey));
    grab.mask = keymap.MaskOf(grab.request.modifiers);
    // A grab matches the modifier state exactly, so Caps Lock or Num Lock
    // being on would hide the hotkey unless each variant is grabbed too.
    const unsigned numLock = keymap.NumLockMask();
    grab.variants = {grab.mask, grab.mask | LockMask, grab.mask | numLock, grab.mask | numLock | LockMask};
  }

  // Grabs the combination on the key the keymap has for it now.
  HotKeyStatus Take(Grab& grab, const X11Keymap& keymap) {
    Place(grab, keymap);
    if (grab.keycode == 0) return HotKeyStatus::kNoSuchKey;
    if (HeldCombinations().count({grab.keycode, grab.mask})) return HotKeyStatus::kTaken;
    if (keymap.ServerActsOn(grab.keycode, grab.mask)) return HotKeyStatus::kServerAction;
    // Another client's grab is refused with an error (BadAccess), which the
    // checked requests bring back to us alone: one round trip for all four.
    std::vector<xcb_void_cookie_t> grabbed;
    for (unsigned variant : grab.variants)
      grabbed.push_back(xcb_grab_key_checked(connection, 0, static_cast<xcb_window_t>(root),
                                             static_cast<std::uint16_t>(variant),
                                             static_cast<xcb_keycode_t>(grab.keycode), XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    // The last first: its answer settles the others' too.
    for (auto it = grabbed.rbegin(); it != grabbed.rend(); ++it)
      if (xcb_generic_error_t* error = xcb_request_check(connection, *it)) {
        refused = true;
        std::free(error);
      }
    if (refused) {
      Ungrab(grab);  // releases only our own grabs; another client's stay
      XSync(display, False);  // released by the time the refusal is told
      return HotKeyStatus::kTaken;
    }
    HeldCombinations().insert({grab.keycode, grab.mask});
    grab.held = true;
    return HotKeyStatus::kActive;
  }

  void Release(Grab& grab, bool connected) {
    if (!grab.held) return;
    if (connected) Ungrab(grab);
    HeldCombinations().erase({grab.keycode, grab.mask});
    grab.held = false;
  }

  void Ungrab(const Grab& grab) {
    for (unsigned variant : grab.variants) XUngrabKey(display, static_cast<int>(grab.keycode), variant, root);
  }

  // The keymap changed (another layout, xmodmap): each combination goes to
  // the key that now carries its symbol. One that cannot be placed stays
  // registered and is tried again on the next change.
  void Regrab() {
    regrabQueued_ = false;
    if (!Connected()) return;
    const X11Keymap keymap(display, connection, X11Keymap::Detail::kWithServerActions);
    for (Grab& grab : grabs) {
      // Another keyboard of the same layout taking over says "new keyboard"
      // at its first key, often the hotkey's own modifier: a grab that stays
      // where it is is kept, or the press in between would be lost.
      Grab placed = grab;
      Place(placed, keymap);
      if (grab.held && placed.keycode == grab.keycode && placed.variants == grab.variants) continue;
      Release(grab, true);
      Take(grab, keymap);
    }
    XSync(display, False);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY || (xkbEvent_ >= 0 && type == xkbEvent_ && IsKeymapChange(event))) {
      QueueRegrab();
      return false;  // Qt follows the keymap too
    }
    if (type != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (press->event != root || press->root != root) return false;
    const unsigned state = press->state & 0xFF;
    for (const Grab& grab : grabs) {
      if (!grab.held || grab.keycode != press->detail || !grab.variants.count(state)) continue;
      // Handled from the event loop: the handler may wait and open boxes,
      // which has no place inside the event filter.
      const std::uint16_t id = grab.request.id;
      QMetaObject::invokeMethod(this, [this, id] { Deliver(id); }, Qt::QueuedConnection);
      return true;
    }
    return false;
  }

  // XKB tells of a new keyboard or keymap with the kind in the second byte.
  static bool IsKeymapChange(const xcb_generic_event_t* event) {
    const auto kind = reinterpret_cast<const std::uint8_t*>(event)[1];
    return kind == XkbNewKeyboardNotify || kind == XkbMapNotify;
  }

  void QueueRegrab() {
    if (regrabQueued_) return;  // one change comes as several events
    regrabQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { Regrab(); }, Qt::QueuedConnection);
  }

  void Deliver(std::uint16_t id) {
    for (const Grab& grab : grabs) {
      if (grab.request.id != id) continue;
      const auto handler = owner_.onPressed;  // the handler may replace it
      if (handler) handler(id, grab.request.modifiers, grab.request.virtualKey);
      return;
    }
  }

  X11GlobalHotKeys& owner_;
  Display* display = nullptr;
  xcb_connection_t* connection = nullptr;  // the same connection, as XCB sees it
  Window root = 0;
  std::vector<Grab> grabs;

 private:
  int xkbEvent_ = -1;
  bool regrabQueued_ = false;
};

X11GlobalHotKeys::X11GlobalHotKeys() : impl_(std::make_unique<Impl>(*this)) {}

X11GlobalHotKeys::~X11GlobalHotKeys() = default;

void X11GlobalHotKeys::Register(const HotKeyRequest& request) {
  HotKeyStatus status = HotKeyStatus::kUnsupported;
  if (impl_->display) {
    Impl::Grab grab;
    grab.request = request;
    status = impl_->Take(grab, X11Keymap(impl_->display, impl_->connection, X11Keymap::Detail::kWithServerActions));
    if (status == HotKeyStatus::kActive) impl_->grabs.push_back(std::move(grab));
  }
  const auto answer = onRegistered;
  if (answer) answer(request.id, status);
}

void X11GlobalHotKeys::Unregister(std::uint16_t id) {
  auto& grabs = impl_->grabs;
  for (auto it = grabs.rbegin(); it != grabs.rend(); ++it) {
    if (it->request.id != id) continue;
    const bool connected = impl_->Connected();
    impl_->Release(*it, connected);
    // Released by the time this returns, so that another program may take it at once.
    if (connected) XSync(impl_->display, False);
    grabs.erase(std::next(it).base());
    return;
  }
}

}  // namespace platform
