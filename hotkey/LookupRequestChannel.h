#pragma once
// `quorvel --lookup-selection`: a desktop's own key binding runs the program
// with this option, and the request goes to the program already running for
// this user and display over a local socket. The first program to listen gets
// every request; a second one started beside it runs without listening.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace hotkey {

class LookupRequestChannel : public QObject {
  Q_OBJECT

 public:
  // The option a key binding passes.
  static QString Option();
  // The socket's path for a user and a display: in the user's runtime folder
  // when there is one, else in the temporary folder with the user's id.
  static QString SocketPath(const QString& runtimeDir, const QString& tempDir, const QString& userId,
                            const QString& display);
  // The socket path of this process's user and display (WAYLAND_DISPLAY, else DISPLAY).
  static QString SocketPathHere();

  // Hands one request to the program listening at the path; true once that
  // program has taken it. Blocks for at most timeoutMs; needs no event loop.
  static bool HandOver(const QString& path, int timeoutMs);

  explicit LookupRequestChannel(QObject* parent = nullptr);
  ~LookupRequestChannel() override;

  // Starts listening at the path; false when another program already listens
  // there (it keeps the requests) or the socket cannot be made. A socket left
  // by a program that ended without closing it is taken over.
  bool Listen(const QString& path);
  bool IsListening() const;

  // Called on the UI thread for each request taken.
  std::function<void()> onRequest;

 private:
  void Accept();

  QLocalServer* server_;
};

}  // namespace hotkey
