#include "request/LookupRequestChannel.h"

#include "request/LookupRequest.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace request {

namespace {

constexpr int kProbeMs = 1000;
constexpr int kReadMs = 5000;  // a client that connects and says nothing is dropped

}  // namespace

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
    // A line longer than any request is not read to its end.
    client->setReadBufferSize(static_cast<qint64>(kLookupRequestLineMax));
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
      if (!client->canReadLine()) {
        if (client->bytesAvailable() >= static_cast<qint64>(kLookupRequestLineMax)) client->abort();
        return;
      }
      const QByteArray line = client->readLine(static_cast<qint64>(kLookupRequestLineMax) + 1);
      const ParsedLookupRequest request = ParseLookupRequestLine(line.toStdString());
      if (!request.isRequest) {
        client->abort();
        return;
      }
      client->write(kLookupTakenLine);
      client->flush();
      client->disconnectFromServer();
      // After the answer: the client exits at once while the lookup runs here.
      QPointer<LookupRequestChannel> self(this);
      QTimer::singleShot(0, this, [self, token = request.activationToken] {
        if (self && self->onRequest) self->onRequest(token);
      });
    });
  }
}

}  // namespace request
