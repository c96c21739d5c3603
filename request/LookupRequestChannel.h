#pragma once
// The listening side of `quorvel --lookup-selection` (see LookupRequest.h).
// The program holding the channel's lock listens; a second one started beside
// it runs without listening and takes the channel over once the first ends.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/types.h>

class QSocketNotifier;

namespace request {

class LookupRequestChannel : public QObject {
  Q_OBJECT

 public:
  explicit LookupRequestChannel(QObject* parent = nullptr);
  ~LookupRequestChannel() override;

  LookupRequestChannel(const LookupRequestChannel&) = delete;
  LookupRequestChannel& operator=(const LookupRequestChannel&) = delete;

  // Listens at the path when this program holds the channel's lock: lockFd
  // when it was taken already (the channel keeps it), else taken now. False
  // when another program holds it: the channel then waits for it and listens
  // once that program ends (onTakenOver tells), or when the socket cannot be made.
  bool Listen(const QString& path, int lockFd = -1);
  bool IsListening() const;
  // This program holds the channel's lock (or there is no channel to hold:
  // no safe place for it), so it is the one program with the desktop's hotkey.
  bool HoldsChannel() const;

  // Removes the socket file, nothing else: for an end that runs no destructor.
  void RemoveSocketFile() const;

  // Called on the UI thread for each request taken, with the activation
  // token the request carried (empty: none).
  std::function<void(const std::string& activationToken)> onRequest;
  // Called on the UI thread when the channel was taken over from a program that ended.
  std::function<void()> onTakenOver;

 private:
  struct Client;
  struct Waiter;

  bool Bind();
  void WaitForLock();
  void TakeOver();
  void Accept();
  void Read(int fd);
  void Drop(int fd);

  std::string path_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  QSocketNotifier* acceptNotifier_ = nullptr;
  std::map<int, std::unique_ptr<Client>> clients_;
  std::shared_ptr<Waiter> waiter_;
};

}  // namespace request
