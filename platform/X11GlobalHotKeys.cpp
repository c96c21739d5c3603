#include "platform/X11GlobalHotKeys.h"
#include "platform/X11Display.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <set>
#include <utility>
#include <vector>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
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

// Grab refusals (BadAccess) come back as asynchronous errors; they are
// caught by a temporary handler while the requests are flushed with XSync.
Display* g_trapDisplay = nullptr;
int g_trappedErrors = 0;
XErrorHandler g_previousHandler = nullptr;

int TrapError(Display* display, XErrorEvent* error) {
  if (display == g_trapDisplay) {
    ++g_trappedErrors;
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, error) : 0;
}

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);  // earlier errors belong to the handler before us
    g_trapDisplay = display_;
    g_trappedErrors = 0;
    g_previousHandler = XSetErrorHandler(TrapError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(g_previousHandler);
    g_trapDisplay = nullptr;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed() {
    XSync(display_, False);
    return g_trappedErrors != 0;
  }

 private:
  Display* display_;
};

// The modifier that Num Lock sets, looked up because it differs by keymap.
unsigned NumLockMask(Display* display) {
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  unsigned mask = 0;
  for (int modifier = 0; numLock != 0 && modifier < 8; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

unsigned ModifierMask(std::uint32_t flags) {
  unsigned mask = 0;
  if (flags & kModShift) mask |= ShiftMask;
  if (flags & kModControl) mask |= ControlMask;
  if (flags & kModAlt) mask |= Mod1Mask;
  if (flags & kModWin) mask |= Mod4Mask;
  return mask;
}

std::uint32_t ModifierFlags(unsigned state) {
  std::uint32_t flags = 0;
  if (state & ShiftMask) flags |= kModShift;
  if (state & ControlMask) flags |= kModControl;
  if (state & Mod1Mask) flags |= kModAlt;
  if (state & Mod4Mask) flags |= kModWin;
  return flags;
}

}  // namespace

unsigned long X11GlobalHotKeys::KeySymOf(std::uint32_t vk) {
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= 96 && vk <= 105) return XK_KP_0 + (vk - 96);
  if (vk >= 112 && vk <= 135) return XK_F1 + (vk - 112);
  switch (vk) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 12: return XK_KP_Begin;
    case 13: return XK_Return;
    case 16: case 160: return XK_Shift_L;
    case 161: return XK_Shift_R;
    case 17: case 162: return XK_Control_L;
    case 163: return XK_Control_R;
    case 18: case 164: return XK_Alt_L;
    case 165: return XK_Alt_R;
    case 19: return XK_Pause;
    case 20: return XK_Caps_Lock;
    case 27: return XK_Escape;
    case 32: return XK_space;
    case 33: return XK_Prior;
    case 34: return XK_Next;
    case 35: return XK_End;
    case 36: return XK_Home;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 41: return XK_Select;
    case 42: case 44: return XK_Print;
    case 43: return XK_Execute;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    case 47: return XK_Help;
    case 91: return XK_Super_L;
    case 92: return XK_Super_R;
    case 93: return XK_Menu;
    case 95: return XF86XK_Sleep;
    case 106: return XK_KP_Multiply;
    case 107: return XK_KP_Add;
    case 108: return XK_KP_Separator;
    case 109: return XK_KP_Subtract;
    case 110: return XK_KP_Decimal;
    case 111: return XK_KP_Divide;
    case 144: return XK_Num_Lock;
    case 145: return XK_Scroll_Lock;
    case 166: return XF86XK_Back;
    case 167: return XF86XK_Forward;
    case 168: return XF86XK_Refresh;
    case 169: return XF86XK_Stop;
    case 170: return XF86XK_Search;
    case 171: return XF86XK_Favorites;
    case 172: return XF86XK_HomePage;
    case 173: return XF86XK_AudioMute;
    case 174: return XF86XK_AudioLowerVolume;
    case 175: return XF86XK_AudioRaiseVolume;
    case 176: return XF86XK_AudioNext;
    case 177: return XF86XK_AudioPrev;
    case 178: return XF86XK_AudioStop;
    case 179: return XF86XK_AudioPlay;
    case 180: return XF86XK_Mail;
    case 181: return XF86XK_AudioMedia;
    case 182: return XF86XK_MyComputer;
    case 183: return XF86XK_Calculator;
    case 186: return XK_semicolon;
    case 187: return XK_equal;
    case 188: return XK_comma;
    case 189: return XK_minus;
    case 190: return XK_period;
    case 191: return XK_slash;
    case 192: return XK_grave;
    case 219: return XK_bracketleft;
    case 220: return XK_backslash;
    case 221: return XK_bracketright;
    case 222: return XK_apostrophe;
    case 226: return XK_less;
    default: return 0;
  }
}

class X11GlobalHotKeys::Impl : public QAbstractNativeEventFilter {
 public:
  struct Grab {
    std::uint16_t id;
    std::uint32_t virtualKey;
    unsigned keycode;
    unsigned mask;
    std::set<unsigned> variants;  // the mask with each combination of the locks
  };

  explicit Impl(X11GlobalHotKeys& owner) : owner_(owner), display(QtDisplay()) {
    if (!display) return;
    root = DefaultRootWindow(display);
    qGuiApp->installNativeEventFilter(this);
  }

  ~Impl() override {
    // After the application is gone its connection is closed, and the grabs with it.
    const bool connected = display && QtDisplay() == display;
    for (const Grab& grab : grabs) {
      if (connected) Ungrab(grab);
      HeldCombinations().erase({grab.keycode, grab.mask});
    }
    if (connected) XFlush(display);
  }

  void Ungrab(const Grab& grab) {
    for (unsigned variant : grab.variants) XUngrabKey(display, static_cast<int>(grab.keycode), variant, root);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (press->event != root || press->root != root) return false;
    const unsigned state = press->state & 0xFF;
    for (const Grab& grab : grabs) {
      if (grab.keycode != press->detail || !grab.variants.count(state)) continue;
      const auto handler = owner_.onPressed;  // the handler may replace it
      if (handler) handler(grab.id, ModifierFlags(grab.mask), grab.virtualKey);
      return true;
    }
    return false;
  }

  X11GlobalHotKeys& owner_;
  Display* display = nullptr;
  Window root = 0;
  std::vector<Grab> grabs;
};

X11GlobalHotKeys::X11GlobalHotKeys() : impl_(std::make_unique<Impl>(*this)) {}

X11GlobalHotKeys::~X11GlobalHotKeys() = default;

bool X11GlobalHotKeys::Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  Display* display = impl_->display;
  if (!display) return false;
  const unsigned long keysym = KeySymOf(virtualKey);
  const unsigned keycode = keysym ? XKeysymToKeycode(display, keysym) : 0;
  if (keycode == 0) return false;
  const unsigned mask = ModifierMask(modifiers);
  if (HeldCombinations().count({keycode, mask})) return false;

  // A grab matches the modifier state exactly, so Caps Lock or Num Lock
  // being on would hide the hotkey unless each variant is grabbed too.
  const unsigned numLock = NumLockMask(display);
  Impl::Grab grab{id, virtualKey, keycode, mask,
                  {mask, mask | LockMask, mask | numLock, mask | numLock | LockMask}};
  {
    ErrorTrap trap(display);
    for (unsigned variant : grab.variants)
      XGrabKey(display, static_cast<int>(keycode), variant, impl_->root, False, GrabModeAsync, GrabModeAsync);
    if (trap.Failed()) {
      impl_->Ungrab(grab);  // releases only our own grabs; another client's stay
      return false;
    }
  }
  HeldCombinations().insert({keycode, mask});
  impl_->grabs.push_back(std::move(grab));
  return true;
}

void X11GlobalHotKeys::Unregister(std::uint16_t id) {
  auto& grabs = impl_->grabs;
  for (auto it = grabs.rbegin(); it != grabs.rend(); ++it) {
    if (it->id != id) continue;
    if (QtDisplay() == impl_->display) {
      impl_->Ungrab(*it);
      // Released by the time this returns, so that another program may take it at once.
      XSync(impl_->display, False);
    }
    HeldCombinations().erase({it->keycode, it->mask});
    grabs.erase(std::next(it).base());
    return;
  }
}

}  // namespace platform
