#pragma once
// The listening side of `quorvel --lookup-selection` (see LookupRequest.h).
// The first program to listen gets every request; a second one started
// beside it runs without listening.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLocalServer;

namespace request {

class LookupRequestChannel : public QObject {
  Q_OBJECT

 public:
  explicit LookupRequestChannel(QObject* parent = nullptr);
  ~LookupRequestChannel() override;

  // Starts listening at the path; false when another program already listens
  // there (it keeps the requests) or the socket cannot be made. A socket left
  // by a program that ended without closing it is taken over.
  bool Listen(const QString& path);
  bool IsListening() const;

  // Called on the UI thread for each request taken, with the activation
  // token the request carried (empty: none).
  std::function<void(const std::string& activationToken)> onRequest;

 private:
  void Accept();

  QLocalServer* server_;
};

}  // namespace request
