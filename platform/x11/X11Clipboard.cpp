#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Display.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long an owner may take to answer, and to send each piece of a large text.
constexpr std::chrono::milliseconds kAnswerWait{1000};
// A large text still trickling in after this is given up.
constexpr std::chrono::seconds kTransferLimit{5};
// Property read per request, in 32-bit units.
constexpr long kReadLongs = 1L << 20;

// The selection's owner as the X server has it now; XCB_NONE when it has none.
xcb_window_t OwnerOf(xcb_connection_t* connection, const char* selectionName) {
  const auto atomCookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(selectionName)),
                                          selectionName);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
  if (!atom) return XCB_NONE;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
  std::free(atom);
  if (!owner) return XCB_NONE;
  const xcb_window_t window = owner->owner;
  std::free(owner);
  return window;
}

// The server hands every client the same mask; the bits above it name the client.
xcb_window_t ClientOf(xcb_connection_t* connection, xcb_window_t window) {
  return window & ~xcb_get_setup(connection)->resource_id_mask;
}

// Whether the selection's owner, as the X server has it now, is a window of
// this program's own connection. Qt's own idea of owning it can lag behind
// a new owner for a moment, and would then hand back our stale text.
bool OwnedHere(const char* selectionName) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection) return false;
  const xcb_window_t window = OwnerOf(connection, selectionName);
  return window != XCB_NONE && ClientOf(connection, window) == xcb_get_setup(connection)->resource_id_base;
}

// Whether the selection's owner is the client whose window has the keyboard focus.
bool OwnedByFocusedClient(const char* selectionName) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection) return false;
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!focus) return false;
  const xcb_window_t focused = focus->focus;
  std::free(focus);
  // No window (None) or whichever is under the pointer (PointerRoot): no program to ask.
  if (focused == XCB_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
  const xcb_window_t owner = OwnerOf(connection, selectionName);
  return owner != XCB_NONE && ClientOf(connection, owner) == ClientOf(connection, focused);
}

enum class Outcome { kText, kNoText, kNoAnswer };

struct Reading {
  Outcome outcome = Outcome::kNoText;
  QString text;
};

struct Property {
  bool present = false;
  Atom type = None;
  int format = 0;
  QByteArray data;
};

struct EventMatch {
  Window window;
  Atom atom;
};

Bool IsSelectionNotify(Display*, XEvent* event, XPointer arg) {
  const auto* match = reinterpret_cast<const EventMatch*>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == match->window &&
         event->xselection.selection == match->atom;
}

Bool IsNewValue(Display*, XEvent* event, XPointer arg) {
  const auto* match = reinterpret_cast<const EventMatch*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == match->window &&
         event->xproperty.atom == match->atom && event->xproperty.state == PropertyNewValue;
}

// Qt's connection is served by its event loop and cannot be waited on here,
// so every reading opens a connection and a hidden window of its own; answers
// that come too late then go to a window that no longer exists.
class SelectionReader {
 public:
  explicit SelectionReader(const char* displayName) : display_(XOpenDisplay(displayName)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // Selected before any request: the pieces of a large text are announced this way.
    XSelectInput(display_, window_, PropertyChangeMask);
    char* names[] = {const_cast<char*>("UTF8_STRING"), const_cast<char*>("INCR"),
                     const_cast<char*>("QUORVEL_SELECTION")};
    Atom atoms[3] = {};
    XInternAtoms(display_, names, 3, False, atoms);
    utf8_ = atoms[0];
    incr_ = atoms[1];
    property_ = atoms[2];
  }
  ~SelectionReader() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  Reading Read(const char* selectionName) {
    if (!display_) return {Outcome::kNoAnswer, {}};
    const Atom selection = XInternAtom(display_, selectionName, False);
    if (XGetSelectionOwner(display_, selection) == None) return {};
    // Older programs offer only Latin-1.
    for (Atom target : {utf8_, Atom(XA_STRING)}) {
      Reading reading = Convert(selection, target);
      if (reading.outcome != Outcome::kNoText) return reading;
    }
    return {};
  }

 private:
  Reading Convert(Atom selection, Atom target) {
    XConvertSelection(display_, selection, target, property_, window_, CurrentTime);
    XFlush(display_);
    XEvent event;
    EventMatch answer{window_, selection};
    if (!WaitFor(&event, IsSelectionNotify, &answer, Clock::now() + kAnswerWait)) return {Outcome::kNoAnswer, {}};
    const Atom property = event.xselection.property;
    if (property == None) return {};
    Property value = Take(property);
    if (!value.present) return {};
    if (value.type == incr_) return ReceiveInPieces(property);
    return Decode(value);
  }

  // A large text comes in pieces: each deletion of the property (the first
  // one done by Take above) asks for the next; an empty piece ends it.
  Reading ReceiveInPieces(Atom property) {
    const Clock::time_point limit = Clock::now() + kTransferLimit;
    EventMatch piece{window_, property};
    Property text;
    for (;;) {
      XEvent event;
      if (!WaitFor(&event, IsNewValue, &piece, std::min(Clock::now() + kAnswerWait, limit)))
        return {Outcome::kNoAnswer, {}};
      Property value = Take(property);
      // Gone already: the notice was for the INCR property itself, or for a
      // piece read right after its deletion.
      if (!value.present) continue;
      if (value.data.isEmpty()) break;
      text.present = true;
      text.type = value.type;
      text.format = value.format;
      text.data += value.data;
    }
    return text.present ? Decode(text) : Reading{Outcome::kText, {}};
  }

  // Some owners answer with their own kind of data whatever was asked for.
  Reading Decode(Property& value) {
    if (value.format != 8 || (value.type != utf8_ && value.type != XA_STRING)) return {};
    const int end = value.data.indexOf('\0');
    if (end >= 0) value.data.truncate(end);
    if (value.type == XA_STRING) return {Outcome::kText, QString::fromLatin1(value.data)};
    return {Outcome::kText, QString::fromUtf8(value.data)};
  }

  // Reads the property whole and deletes it.
  Property Take(Atom property) {
    Property value;
    for (long offset = 0;;) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* bytes = nullptr;
      if (XGetWindowProperty(display_, window_, property, offset, kReadLongs, False, AnyPropertyType, &type,
                             &format, &count, &after, &bytes) != Success)
        break;
      if (type != None) {
        value.present = true;
        value.type = type;
        value.format = format;
        if (format == 8) value.data.append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count));
      }
      if (bytes) XFree(bytes);
      if (type == None || format != 8 || after == 0) break;
      offset += static_cast<long>(count / 4);
    }
    XDeleteProperty(display_, window_, property);
    XFlush(display_);
    return value;
  }

  bool WaitFor(XEvent* event, Bool (*match)(Display*, XEvent*, XPointer), EventMatch* arg,
               Clock::time_point deadline) {
    for (;;) {
      if (XCheckIfEvent(display_, event, match, reinterpret_cast<XPointer>(arg))) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      const int ready = poll(&connection, 1, static_cast<int>(left) + 1);
      if (ready < 0 && errno != EINTR) return false;
      if (connection.revents & (POLLERR | POLLNVAL)) return false;
    }
  }

  Display* display_;
  Window window_ = 0;
  Atom utf8_ = None;
  Atom incr_ = None;
  Atom property_ = None;
};

Reading ReadSelection(Display* qtDisplay, const char* selectionName) {
  SelectionReader reader(DisplayString(qtDisplay));
  return reader.Read(selectionName);
}

}  // namespace

X11Clipboard::X11Clipboard() {
  if (!qGuiApp) return;
  // On X11 Qt hears of every new owner of the clipboard (XFixes), not only of its own copies.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &context_, [this](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard) ++changes_;
  });
}

std::uint64_t X11Clipboard::ChangeCount() { return changes_; }

QString X11Clipboard::Text() {
  if (!qGuiApp) return {};
  QClipboard* clipboard = QGuiApplication::clipboard();
  Display* display = QtDisplay();
  // Asking the X server for our own selection would wait on our own event loop.
  if (!display || OwnedHere("CLIPBOARD")) return clipboard->text(QClipboard::Clipboard);
  const Reading reading = ReadSelection(display, "CLIPBOARD");
  if (reading.outcome == Outcome::kNoAnswer) throw std::runtime_error("Cannot open clipboard");
  return reading.text;
}

std::optional<QString> X11Clipboard::SelectionText() {
  Display* display = QtDisplay();
  if (!display) return std::nullopt;
  QClipboard* clipboard = QGuiApplication::clipboard();
  Reading reading;
  if (OwnedHere("PRIMARY"))
    reading = {Outcome::kText, clipboard->text(QClipboard::Selection)};
  else
    reading = ReadSelection(display, "PRIMARY");
  if (reading.outcome != Outcome::kText || reading.text.isEmpty()) return std::nullopt;
  return reading.text;
}

std::optional<QString> X11Clipboard::FocusedProgramSelection() {
  if (!OwnedByFocusedClient("PRIMARY")) return std::nullopt;
  return SelectionText();
}

}  // namespace platform
