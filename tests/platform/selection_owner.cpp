// A selection owner of the tests that misbehaves on purpose, on a raw X
// connection. It takes the selections and answers requests for text as the
// mode says:
//   silent      never answers
//   flood       answers in pieces (INCR) and sends 1 MiB pieces without end
//   storm       answers in pieces, sends none, and keeps changing another
//               property of the requestor's window: a stream of events
//   big BYTES   a text of BYTES bytes, sent properly in pieces (made on the
//               fly, so a huge one costs this program nothing)
//   text TEXT   TEXT in one piece, as an owner that holds little sends it;
//               \n, \t, \0 and \\ in TEXT stand for a line break, a tab, a
//               NUL byte and a backslash
//   vanish      starts to answer in pieces, then ends at once (dies mid-transfer)
// Usage: selection_owner [--window] MODE [BYTES|TEXT] [SELECTION...]   (default CLIPBOARD PRIMARY)
// With --window it shows a small window named "selection owner", as an editor
// with a selected text would, and takes the clipboard anew on Ctrl+C there.
// Prints "ready" once it owns them (and its window is shown).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

namespace {

constexpr long kPiece = 64 * 1024;
constexpr long kFloodPiece = 1024 * 1024;

struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  long sent = 0;
  bool done = false;
};

std::vector<Window> gone;

int NoteError(Display*, XErrorEvent* error) {
  // The requestor gave up and destroyed its window: that transfer is over.
  if (error->error_code == BadWindow) gone.push_back(error->resourceid);
  return 0;
}

std::string Unescaped(const char* text) {
  std::string bytes;
  for (const char* c = text; *c; ++c) {
    if (*c != '\\' || !c[1]) {
      bytes += *c;
      continue;
    }
    ++c;
    bytes += *c == 'n' ? '\n' : *c == 't' ? '\t' : *c == '0' ? '\0' : *c;
  }
  return bytes;
}

std::string PieceOf(long from, long size) {
  static const char kWords[] = "Wort Baum Haus ";
  std::string piece(static_cast<std::size_t>(size), ' ');
  for (long i = 0; i < size; ++i) piece[static_cast<std::size_t>(i)] = kWords[(from + i) % (sizeof kWords - 1)];
  return piece;
}

}  // namespace

int main(int argc, char* argv[]) {
  int next = 1;
  const bool withWindow = argc > 1 && std::strcmp(argv[1], "--window") == 0;
  if (withWindow) ++next;
  if (argc <= next) {
    std::fprintf(stderr, "usage: selection_owner [--window] silent|flood|storm|big|text|vanish [BYTES|TEXT] [SELECTION...]\n");
    return 2;
  }
  const std::string mode = argv[next++];
  long total = 0;
  std::string text;
  if (mode == "big") {
    if (argc <= next) return 2;
    total = std::atol(argv[next++]);
  } else if (mode == "text") {
    if (argc <= next) return 2;
    text = Unescaped(argv[next++]);
  }
  std::vector<const char*> selections;
  for (int i = next; i < argc; ++i) selections.push_back(argv[i]);
  if (selections.empty()) selections = {"CLIPBOARD", "PRIMARY"};

  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(NoteError);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 60, 0, 0, 0xffffff);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (withWindow) {
    XStoreName(display, window, "selection owner");
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {  // shown before "ready"
      XNextEvent(display, &event);
      if (event.type == MapNotify) break;
    }
  }
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  const Atom noise = XInternAtom(display, "SELECTION_OWNER_NOISE", False);
  for (const char* name : selections) XSetSelectionOwner(display, XInternAtom(display, name, False), window, CurrentTime);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<Transfer> transfers;
  for (;;) {
    // Storming keeps the server busy between events; otherwise just wait.
    const bool storming = mode == "storm" && !transfers.empty();
    if (!storming && XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, -1);
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
          XLookupKeysym(&event.xkey, 0) == XK_c) {
        XSetSelectionOwner(display, clipboard, window, event.xkey.time);  // "copied"
      } else if (event.type == SelectionRequest) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (mode == "silent") continue;
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        answer.property = None;
        if (mode == "text" && (request.target == utf8 || request.target == XA_STRING)) {
          const Atom property = request.property != None ? request.property : request.target;
          XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
          answer.property = property;
        } else if (request.target == utf8 || request.target == XA_STRING) {
          const Atom property = request.property != None ? request.property : request.target;
          // A small announced size: the requestor cannot tell from it what is coming.
          long announced = mode == "big" ? total : 1;
          XSelectInput(display, request.requestor, PropertyChangeMask);
          XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&announced), 1);
          transfers.push_back({request.requestor, property, request.target});
          answer.property = property;
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
        if (mode == "vanish") {
          XSync(display, False);
          return 0;  // gone before the first piece
        }
      } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
        for (Transfer& transfer : transfers) {
          if (transfer.requestor != event.xproperty.window || transfer.property != event.xproperty.atom) continue;
          std::string piece;
          if (mode == "flood") {
            piece = PieceOf(transfer.sent, kFloodPiece);
          } else if (mode == "big") {
            piece = PieceOf(transfer.sent, std::min(kPiece, total - transfer.sent));
            if (piece.empty()) transfer.done = true;  // the empty piece just sent ends it
          } else {
            continue;
          }
          transfer.sent += static_cast<long>(piece.size());
          XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
        }
      }
    }
    if (storming) {
      for (const Transfer& transfer : transfers)
        for (int i = 0; i < 100; ++i)
          XChangeProperty(display, transfer.requestor, noise, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>("x"), 1);
    }
    XSync(display, False);
    transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                   [](const Transfer& t) {
                                     return t.done || std::find(gone.begin(), gone.end(), t.requestor) != gone.end();
                                   }),
                    transfers.end());
    gone.clear();
  }
}
