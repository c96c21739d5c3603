#include "platform/x11/X11Keymap.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include "platform/GlobalHotKeys.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// A field of XCB's XKB header is named "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace platform {

X11Keymap::X11Keymap(Display* display, xcb_connection_t* connection, Detail detail) {
  if (!display || !connection) return;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  firstKeycode_ = setup->min_keycode;
  const auto mappingAsked =
      xcb_get_keyboard_mapping(connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1);
  const auto modifiersAsked = xcb_get_modifier_mapping(connection);
  const xcb_query_extension_reply_t* xkbPresent = xcb_get_extension_data(connection, &xcb_xkb_id);
  const bool actions = detail == Detail::kWithServerActions && xkbPresent && xkbPresent->present;
  xcb_xkb_get_state_cookie_t stateAsked{};
  if (actions) {
    stateAsked = xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD);
    // Xlib reads the XKB map and waits for it; the answers asked for above
    // come before it on the same connection.
    xkb_.reset(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd));
  }
  if (auto* mapping = xcb_get_keyboard_mapping_reply(connection, mappingAsked, nullptr)) {
    symsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
    std::free(mapping);
  }
  if (auto* modifiers = xcb_get_modifier_mapping_reply(connection, modifiersAsked, nullptr)) {
    keysPerModifier_ = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(modifiers);
    modifiers_.assign(keys, keys + xcb_get_modifier_mapping_keycodes_length(modifiers));
    std::free(modifiers);
  }
  if (actions) {
    if (auto* state = xcb_xkb_get_state_reply(connection, stateAsked, nullptr)) {
      group_ = state->group;
      std::free(state);
    }
  }
  altMask_ = ModifierOfAny({XK_Alt_L, XK_Alt_R});
  if (!altMask_) altMask_ = Mod1Mask;
  winMask_ = ModifierOfAny({XK_Super_L, XK_Super_R});
  if (!winMask_) winMask_ = Mod4Mask;
  numLockMask_ = ModifierOfAny({XK_Num_Lock});
}

void X11Keymap::FreeXkb::operator()(XkbDescPtr xkb) const { XkbFreeKeyboard(xkb, 0, True); }

unsigned X11Keymap::KeycodeOf(unsigned long keysym) const {
  if (keysym == 0 || symsPerKeycode_ == 0) return 0;
  const int keys = static_cast<int>(syms_.size()) / symsPerKeycode_;
  for (int column = 0; column < symsPerKeycode_; ++column)
    for (int key = 0; key < keys; ++key)
      if (syms_[static_cast<size_t>(key * symsPerKeycode_ + column)] == keysym)
        return static_cast<unsigned>(firstKeycode_ + key);
  return 0;
}

unsigned X11Keymap::ModifierOfAny(std::initializer_list<unsigned long> keysyms) const {
  const int keys = symsPerKeycode_ ? static_cast<int>(syms_.size()) / symsPerKeycode_ : 0;
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int k = 0; k < keysPerModifier_; ++k) {
      const int key = modifiers_[static_cast<size_t>(modifier * keysPerModifier_ + k)] - firstKeycode_;
      if (key < 0 || key >= keys) continue;
      for (int column = 0; column < symsPerKeycode_; ++column)
        for (unsigned long keysym : keysyms)
          if (syms_[static_cast<size_t>(key * symsPerKeycode_ + column)] == keysym) return 1u << modifier;
    }
  return 0;
}

unsigned X11Keymap::MaskOf(std::uint32_t flags) const {
  unsigned mask = 0;
  if (flags & kModShift) mask |= ShiftMask;
  if (flags & kModControl) mask |= ControlMask;
  if (flags & kModAlt) mask |= altMask_;
  if (flags & kModWin) mask |= winMask_;
  return mask;
}

bool X11Keymap::ServerActsOn(unsigned keycode, unsigned modifierMask) const {
  XkbDescPtr xkb = xkb_.get();
  if (!xkb) return false;  // not asked for, or no XKB: no server actions either
  if (keycode < xkb->min_key_code || keycode > xkb->max_key_code || !XkbKeyHasActions(xkb, keycode)) return false;
  const int groups = XkbKeyNumGroups(xkb, keycode);
  if (groups <= 0) return false;
  const int group = static_cast<int>(group_) % groups;
  XkbKeyTypePtr type = XkbKeyKeyType(xkb, keycode, group);
  int level = 0;
  const unsigned relevant = modifierMask & type->mods.mask;
  for (int i = 0; i < type->map_count; ++i)
    if (type->map[i].active && type->map[i].mods.mask == relevant) level = type->map[i].level;
  const XkbAction* action = XkbKeyActionEntry(xkb, keycode, level, group);
  switch (action->type) {
    case XkbSA_SwitchScreen:    // Ctrl+Alt+F1..F12: to a text console
    case XkbSA_Terminate:       // Terminate_Server
    case XkbSA_XFree86Private:  // grab breaking, video modes
      return true;
    default:
      return false;
  }
}

unsigned long X11Keymap::KeySymOf(std::uint32_t vk) {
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

}  // namespace platform
