#include "platform/x11/X11FrameExtents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QThread>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {
namespace {

constexpr int kPollMs = 5;
// How long, after a window was shown with a remembered frame, its real one is looked for.
constexpr int kLearnPollMs = 10;
constexpr int kLearnForMs = 5000;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  }
  std::free(reply);
  return found;
}

std::optional<QMargins> Read(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<QMargins> margins;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    // Stored as left, right, top, bottom.
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
  }
  std::free(reply);
  return margins;
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Asks the window manager to set the window's _NET_FRAME_EXTENTS; false when it cannot.
bool Ask(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t extents) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (extents == XCB_ATOM_NONE || !Supported(connection, root, request)) return false;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  return true;
}

std::optional<QMargins> ReadMemory(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> words = file.read(64).simplified().split(' ');
  if (words.size() != 4) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = words[i].toInt(&ok);
    if (!ok || v[i] < 0 || v[i] > 1000) return std::nullopt;
  }
  return QMargins(v[0], v[2], v[1], v[3]);
}

void WriteMemory(const QString& path, const QMargins& m) {
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QByteArray::number(m.left()) + ' ' + QByteArray::number(m.right()) + ' ' +
             QByteArray::number(m.top()) + ' ' + QByteArray::number(m.bottom()) + '\n');
  file.commit();  // a file that cannot be written costs a wait at the next start, nothing more
}

}  // namespace

X11FrameExtents::X11FrameExtents(QString memoryFile) : memoryFile_(std::move(memoryFile)) {}

QString X11FrameExtents::DefaultMemoryFile() {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) cache = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
  return cache + QStringLiteral("/quorvel/frame-extents");
}

std::optional<QMargins> X11FrameExtents::Remembered(QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window) return std::nullopt;
  const std::optional<QMargins> remembered = ReadMemory(memoryFile_);
  // Learnt from the first turn of the event loop, once the window is on its
  // way: the questions to the window manager are round trips the start need
  // not wait for.
  const auto id = static_cast<unsigned>(window->winId());
  QTimer::singleShot(0, &learn_, [this, id, remembered] { Learn(id, remembered); });
  return remembered;
}

// Looks for the frame the window gets, and keeps it for the next start when
// it is not the one remembered.
void X11FrameExtents::Learn(unsigned window, const std::optional<QMargins>& remembered) {
  xcb_connection_t* connection = Connection();
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (remembered && !Ask(connection, window, extents)) return;
  learn_.disconnect();
  learn_.setInterval(kLearnPollMs);
  QObject::connect(&learn_, &QTimer::timeout, [this, window, extents, remembered, tries = 0]() mutable {
    xcb_connection_t* now = Connection();
    const std::optional<QMargins> frame = now ? Read(now, window, extents) : std::nullopt;
    if (frame && frame != remembered) WriteMemory(memoryFile_, *frame);
    if (frame || !now || ++tries * kLearnPollMs >= kLearnForMs) learn_.stop();
  });
  learn_.start();
}

std::optional<QMargins> X11FrameExtents::Request(QWindow* window, int timeoutMs) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (!Ask(connection, id, extents)) return std::nullopt;

  // The answer is a property on the window; reading it is cheaper than
  // threading the notification through Qt's own event handling.
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (auto margins = Read(connection, id, extents)) return margins;
    if (clock.elapsed() >= timeoutMs) return std::nullopt;
    QThread::msleep(kPollMs);
  }
}

}  // namespace platform
