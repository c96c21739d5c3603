#include "hotkey/LookupRequestChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace hotkey {

namespace {

const QByteArray kRequest = "lookup-selection\n";
const QByteArray kTaken = "taken\n";
constexpr int kProbeMs = 1000;
constexpr int kReadMs = 5000;  // a client that connects and says nothing is dropped

// A display name as part of a file name: ":0", "wayland-1", or a socket path.
QString FileNamePart(QString display) {
  if (display.isEmpty()) display = QStringLiteral("none");
  for (QChar& c : display)
    if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.')) c = QLatin1Char('_');
  return display;
}

}  // namespace

QString LookupRequestChannel::Option() { return QStringLiteral("--lookup-selection"); }

QString LookupRequestChannel::SocketPath(const QString& runtimeDir, const QString& tempDir, const QString& userId,
                                         const QString& display) {
  // The runtime folder is the user's own; the temporary folder is shared, so
  // the name carries the user there.
  if (!runtimeDir.isEmpty()) return QDir(runtimeDir).filePath(QStringLiteral("quorvel-") + FileNamePart(display));
  return QDir(tempDir).filePath(QStringLiteral("quorvel-%1-%2").arg(userId, FileNamePart(display)));
}

QString LookupRequestChannel::SocketPathHere() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  return SocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), QString::number(getuid()), display);
}

bool LookupRequestChannel::HandOver(const QString& path, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(deadline.remainingTime())) return false;
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(deadline.remainingTime())) return false;
  // Taken only once the program says so: a socket whose program hangs or
  // ends meanwhile has not taken it.
  QByteArray answer;
  while (!answer.endsWith('\n')) {
    if (!socket.waitForReadyRead(deadline.remainingTime())) return false;
    answer += socket.readAll();
  }
  return answer == kTaken;
}

LookupRequestChannel::LookupRequestChannel(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &LookupRequestChannel::Accept);
}

LookupRequestChannel::~LookupRequestChannel() = default;

bool LookupRequestChannel::Listen(const QString& path) {
  // Asked first: listening would put a new socket in place of a live one.
  // Someone answering there keeps it; a socket nobody answers at is left over.
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(kProbeMs)) return false;
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

bool LookupRequestChannel::IsListening() const { return server_->isListening(); }

void LookupRequestChannel::Accept() {
  while (QLocalSocket* client = server_->nextPendingConnection()) {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QTimer::singleShot(kReadMs, client, [client] { client->abort(); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
      if (!client->canReadLine()) return;
      const QByteArray line = client->readLine();
      if (line != kRequest) {
        client->abort();
        return;
      }
      client->write(kTaken);
      client->flush();
      client->disconnectFromServer();
      // After the answer: the client exits at once while the lookup runs here.
      QPointer<LookupRequestChannel> self(this);
      QTimer::singleShot(0, this, [self] {
        if (self && self->onRequest) self->onRequest();
      });
    });
  }
}

}  // namespace hotkey
