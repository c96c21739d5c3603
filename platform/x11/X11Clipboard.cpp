#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Display.h"

// Qt before Xlib: Xlib's macros (None, Bool, KeyPress...) clash with Qt names.
#include <QByteArray>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The whole of one reading, from the request to the last piece of text,
// whatever the owner sends meanwhile.
constexpr std::chrono::milliseconds kReadDeadline{2000};
// The reading thread only talks to the X server; should even that hang, the
// caller gives up this much later and leaves the thread to end on its own.
constexpr std::chrono::milliseconds kThreadGrace{1000};
// A dictionary lookup has no use for more text than this; more is refused.
constexpr qsizetype kTextCap = qsizetype(1) << 20;
constexpr char kTooLargeMessage[] = "The selected text is larger than 1 MiB; select less text to look it up";
constexpr char kNoAnswerMessage[] = "Cannot open clipboard";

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

enum class Outcome { kText, kNoText, kNoAnswer, kTooLarge };

struct Reading {
  Outcome outcome = Outcome::kNoText;
  QString text;
};

struct Property {
  bool present = false;
  Atom type = None;
  int format = 0;
  QByteArray data;       // format 8 only, at most kTextCap + 1 bytes
  bool overCap = false;  // the owner put more than kTextCap bytes there
  long firstLong = 0;    // format 32: the first value (the size announced by INCR)
};

// Qt's connection is served by its event loop and cannot be waited on here,
// so every reading opens a connection and a hidden window of its own; answers
// that come too late then go to a window that no longer exists. It runs on a
// thread of its own and touches nothing of Qt's.
class SelectionReader {
 public:
  explicit SelectionReader(const QByteArray& displayName) : display_(XOpenDisplay(displayName.constData())) {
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

  Reading Read(const QByteArray& selectionName, std::chrono::milliseconds limit) {
    if (!display_) return {Outcome::kNoAnswer, {}};
    deadline_ = Clock::now() + limit;
    const Atom selection = XInternAtom(display_, selectionName.constData(), False);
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
    XEvent event;
    for (;;) {
      if (!NextEvent(&event)) return {Outcome::kNoAnswer, {}};
      if (event.type == SelectionNotify && event.xselection.requestor == window_ &&
          event.xselection.selection == selection)
        break;
    }
    const Atom property = event.xselection.property;
    if (property == None) return {};
    Property value = Take(property);
    if (!value.present) return {};
    if (value.type == incr_) {
      // The announced size is a lower bound: no need to wait for the pieces.
      if (value.format == 32 && value.firstLong > kTextCap) return {Outcome::kTooLarge, {}};
      return ReceiveInPieces(property);
    }
    return Decode(value);
  }

  // A large text comes in pieces: each deletion of the property (the first
  // one done by Take above) asks for the next; an empty piece ends it.
  Reading ReceiveInPieces(Atom property) {
    Property text;
    for (;;) {
      XEvent event;
      if (!NextEvent(&event)) return {Outcome::kNoAnswer, {}};
      if (event.type != PropertyNotify || event.xproperty.window != window_ || event.xproperty.atom != property ||
          event.xproperty.state != PropertyNewValue)
        continue;
      Property value = Take(property);
      // Gone already: the notice was for the INCR property itself, or for a
      // piece read right after its deletion.
      if (!value.present) continue;
      if (value.data.isEmpty() && !value.overCap) break;
      text.present = true;
      text.type = value.type;
      text.format = value.format;
      text.data += value.data;
      text.overCap = value.overCap || text.data.size() > kTextCap;
      if (text.overCap) break;
    }
    return text.present ? Decode(text) : Reading{Outcome::kText, {}};
  }

  // Some owners answer with their own kind of data whatever was asked for.
  Reading Decode(Property& value) {
    if (value.format != 8 || (value.type != utf8_ && value.type != XA_STRING)) return {};
    // Zero bytes stay: some owners end their text with one, some send
    // nothing else; what is looked up is decided by the capture.
    if (value.overCap || value.data.size() > kTextCap) return {Outcome::kTooLarge, {}};
    if (value.type == XA_STRING) return {Outcome::kText, QString::fromLatin1(value.data)};
    return {Outcome::kText, QString::fromUtf8(value.data)};
  }

  // Reads the property, no more than one byte over the cap, and deletes it.
  Property Take(Atom property) {
    Property value;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    const long longs = static_cast<long>(kTextCap / 4 + 1);
    if (XGetWindowProperty(display_, window_, property, 0, longs, False, AnyPropertyType, &type, &format, &count,
                           &after, &bytes) == Success &&
        type != None) {
      value.present = true;
      value.type = type;
      value.format = format;
      if (format == 8) {
        const auto size = static_cast<qsizetype>(std::min<unsigned long>(count, kTextCap + 1));
        value.data = QByteArray(reinterpret_cast<const char*>(bytes), size);
        value.overCap = after > 0 || count > static_cast<unsigned long>(kTextCap);
      } else if (format == 32 && count > 0) {
        value.firstLong = reinterpret_cast<const long*>(bytes)[0];
      }
    }
    if (bytes) XFree(bytes);
    XDeleteProperty(display_, window_, property);
    XFlush(display_);
    return value;
  }

  // The next event of this connection in the order it came, or false once the
  // deadline has passed: checked before every event, so a stream of them
  // cannot keep the reading going.
  bool NextEvent(XEvent* event) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return false;
      if (XPending(display_) > 0) {
        XNextEvent(display_, event);
        return true;
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      const int ready = poll(&connection, 1, static_cast<int>(left) + 1);
      if (ready < 0 && errno != EINTR) return false;
      if (connection.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
  }

  Display* display_;
  Window window_ = 0;
  Atom utf8_ = None;
  Atom incr_ = None;
  Atom property_ = None;
  Clock::time_point deadline_;
};

// Reads another program's selection on a thread of its own while the event
// loop goes on painting; the user's keys and clicks wait until it is done.
Reading ReadSelection(Display* qtDisplay, const char* selectionName, const QDeadlineTimer& endBy) {
  // The reading's own limit, cut short by the deadline of the capture it serves.
  const auto limit = endBy.isForever() ? kReadDeadline
                                       : std::min<std::chrono::milliseconds>(
                                             kReadDeadline, std::chrono::milliseconds(std::max<qint64>(endBy.remainingTime(), 0)));
  if (limit.count() == 0) return {Outcome::kNoAnswer, {}};
  const QByteArray displayName(DisplayString(qtDisplay));
  const QByteArray selection(selectionName);
  struct Shared {
    std::atomic<bool> done{false};
    Reading reading;
  };
  auto shared = std::make_shared<Shared>();
  QThread* thread = QThread::create([shared, displayName, selection, limit] {
    Reading reading = SelectionReader(displayName).Read(selection, limit);
    shared->reading = std::move(reading);
    shared->done.store(true, std::memory_order_release);
  });
  QEventLoop loop;
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  QTimer::singleShot(limit + kThreadGrace, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!shared->done.load(std::memory_order_acquire)) return {Outcome::kNoAnswer, {}};
  return shared->reading;
}

// A reading that ended without text throws as IClipboard says.
void ThrowOnFailure(const Reading& reading) {
  if (reading.outcome == Outcome::kNoAnswer) throw ClipboardFailure(CaptureFailure::kNoAnswer, kNoAnswerMessage);
  if (reading.outcome == Outcome::kTooLarge) throw ClipboardFailure(CaptureFailure::kTooLarge, kTooLargeMessage);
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
  const Reading reading = ReadSelection(display, "CLIPBOARD", endBy_);
  ThrowOnFailure(reading);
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
    reading = ReadSelection(display, "PRIMARY", endBy_);
  ThrowOnFailure(reading);
  if (reading.outcome != Outcome::kText || reading.text.isEmpty()) return std::nullopt;
  return reading.text;
}

void X11Clipboard::EndReadingsBy(QDeadlineTimer deadline) { endBy_ = deadline; }

std::optional<QString> X11Clipboard::FocusedProgramSelection() {
  if (!OwnedByFocusedClient("PRIMARY")) return std::nullopt;
  return SelectionText().value_or(QString());
}

}  // namespace platform
