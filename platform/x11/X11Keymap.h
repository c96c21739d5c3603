#pragma once
// The X server's keyboard map as it is now: key codes of symbols, the
// modifier bits of Alt, Win and Num Lock, and keys the server acts on itself.
// Read anew for each use: Xlib's own copy (XKeysymToKeycode) is renewed only
// on events that Qt, which reads the connection, never passes to it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;
typedef struct _XkbDesc* XkbDescPtr;

namespace platform {

class X11Keymap {
 public:
  enum class Detail { kKeys, kWithServerActions };
  // display and connection: the one connection to the X server, as Xlib and
  // XCB see it. Every part is asked for at once: one round trip to the
  // server in all, which a start pays for before its window shows.
  // kWithServerActions: ServerActsOn can answer too.
  X11Keymap(Display* display, xcb_connection_t* connection, Detail detail = Detail::kKeys);

  // The key that carries the symbol, earlier columns first as
  // XKeysymToKeycode does (an unshifted key wins); 0 when none does.
  unsigned KeycodeOf(unsigned long keysym) const;
  // The modifier bit the modifier map gives Num Lock.
  unsigned NumLockMask() const { return numLockMask_; }
  // The X modifier bits of kMod* flags.
  unsigned MaskOf(std::uint32_t flags) const;

  // Whether the server acts on the key itself at that modifier state (an
  // XKB action such as a console switch, ending the server or breaking
  // grabs): such a press never reaches a grab. Always false for a map read
  // without kWithServerActions.
  bool ServerActsOn(unsigned keycode, unsigned modifierMask) const;

  // The X keysym of a virtual-key code, 0 when it has none.
  static unsigned long KeySymOf(std::uint32_t virtualKey);

 private:
  unsigned ModifierOfAny(std::initializer_list<unsigned long> keysyms) const;

  struct FreeXkb {
    void operator()(XkbDescPtr xkb) const;
  };

  std::unique_ptr<struct _XkbDesc, FreeXkb> xkb_;  // key types, symbols and actions
  unsigned group_ = 0;                              // the keyboard group in use
  int firstKeycode_ = 0;
  int symsPerKeycode_ = 0;
  std::vector<unsigned long> syms_;   // the keyboard mapping, row by key code
  std::vector<unsigned> modifiers_;   // key codes per modifier, 8 rows
  int keysPerModifier_ = 0;
  unsigned altMask_ = 0, winMask_ = 0, numLockMask_ = 0;
};

}  // namespace platform
