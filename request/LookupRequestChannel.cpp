#include "request/LookupRequestChannel.h"

#include "request/LookupRequest.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace request {

namespace {

constexpr int kReadMs = 5000;     // a client that connects and says nothing is dropped
constexpr int kMaxClients = 32;   // more at once are turned away: a flood takes no more
constexpr int kBacklog = 64;

}  // namespace

struct LookupRequestChannel::Client {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QTimer* timer = nullptr;
  std::string line;
  ~Client() {
    delete notifier;
    delete timer;
    if (fd >= 0) ::close(fd);
  }
};

// Shared with the thread waiting for the lock, which may outlive the channel.
struct LookupRequestChannel::Waiter {
  std::mutex mutex;
  LookupRequestChannel* channel = nullptr;
  int lockFd = -1;  // taken by the thread, not yet by the channel
};

LookupRequestChannel::LookupRequestChannel(QObject* parent) : QObject(parent) {}

LookupRequestChannel::~LookupRequestChannel() {
  if (waiter_) {
    std::lock_guard<std::mutex> lock(waiter_->mutex);
    waiter_->channel = nullptr;
    if (waiter_->lockFd >= 0) ::close(waiter_->lockFd);
    waiter_->lockFd = -1;
  }
  clients_.clear();
  delete acceptNotifier_;
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    RemoveSocketFile();
  }
  // Last: whoever takes the lock next finds no socket of this program.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool LookupRequestChannel::Listen(const QString& path, int lockFd) {
  path_ = QFile::encodeName(path).toStdString();
  if (path_.empty()) {
    if (lockFd >= 0) ::close(lockFd);
    return false;
  }
  lockFd_ = lockFd >= 0 ? lockFd : TryTakeChannelLock(path_);
  if (lockFd_ < 0) {
    WaitForLock();
    return false;
  }
  return Bind();
}

bool LookupRequestChannel::IsListening() const { return listenFd_ >= 0; }

bool LookupRequestChannel::HoldsChannel() const { return lockFd_ >= 0 || path_.empty(); }

void LookupRequestChannel::RemoveSocketFile() const {
  if (listenFd_ < 0) return;
  // Only the socket this program made: never a file someone else put there.
  struct stat info;
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == socketDevice_ && info.st_ino == socketInode_)
    ::unlink(path_.c_str());
}

bool LookupRequestChannel::Bind() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.empty() || path_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);

  // With the lock held, what is at the name was left by a program that ended
  // without removing it; only the user's own is removed.
  struct stat info;
  if (::lstat(path_.c_str(), &info) == 0) {
    if (info.st_uid != ::getuid() || S_ISDIR(info.st_mode)) return false;
    ::unlink(path_.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const mode_t mask = ::umask(077);  // the user's alone from the moment it exists
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(fd, kBacklog) != 0 || ::lstat(path_.c_str(), &info) != 0) {
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  socketDevice_ = info.st_dev;
  socketInode_ = info.st_ino;
  acceptNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  connect(acceptNotifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

void LookupRequestChannel::WaitForLock() {
  waiter_ = std::make_shared<Waiter>();
  waiter_->channel = this;
  std::thread([waiter = waiter_, lockPath = ChannelLockPath(path_)] {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return;
    struct stat info;
    int locked = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid())
      while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
    std::lock_guard<std::mutex> lock(waiter->mutex);
    if (locked != 0 || !waiter->channel) {
      ::close(fd);
      return;
    }
    waiter->lockFd = fd;
    LookupRequestChannel* channel = waiter->channel;
    QMetaObject::invokeMethod(channel, [channel] { channel->TakeOver(); }, Qt::QueuedConnection);
  }).detach();
}

void LookupRequestChannel::TakeOver() {
  {
    std::lock_guard<std::mutex> lock(waiter_->mutex);
    lockFd_ = waiter_->lockFd;
    waiter_->lockFd = -1;
  }
  if (lockFd_ < 0) return;
  Bind();
  if (onTakenOver) onTakenOver();
}

void LookupRequestChannel::Accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: all taken; anything else: tried again at the next connection
    }
    // Requests come from this user's programs alone.
    if (!PeerIsThisUser(fd) || static_cast<int>(clients_.size()) >= kMaxClients) {
      ::close(fd);
      continue;
    }
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(client->notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
    client->timer = new QTimer;
    client->timer->setSingleShot(true);
    connect(client->timer, &QTimer::timeout, this, [this, fd] { Drop(fd); });
    client->timer->start(kReadMs);
    clients_[fd] = std::move(client);
  }
}

void LookupRequestChannel::Read(int fd) {
  const auto found = clients_.find(fd);
  if (found == clients_.end()) return;
  Client& client = *found->second;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
    if (n <= 0) return Drop(fd);
    const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<size_t>(n)));
    const size_t taken = end ? static_cast<size_t>(end - buffer) : static_cast<size_t>(n);
    // A line longer than any request is dropped at once, unread beyond the cap.
    if (client.line.size() + taken + (end ? 1 : 0) > kMaxRequestLine) return Drop(fd);
    client.line.append(buffer, taken);
    if (!end) continue;

    std::string token;
    const bool request = ParseRequestLine(client.line, &token);
    if (request) {
      // Tiny and into an empty buffer: it goes at once.
      [[maybe_unused]] const ssize_t sent =
          ::send(fd, kLookupTakenLine, sizeof kLookupTakenLine - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Drop(fd);
    if (request) {
      // After the answer: the client exits at once while the lookup runs here.
      QPointer<LookupRequestChannel> self(this);
      QTimer::singleShot(0, this, [self, token] {
        if (self && self->onRequest) self->onRequest(token);
      });
    }
    return;
  }
}

void LookupRequestChannel::Drop(int fd) {
  // Later, not inside the notifier's or timer's own signal.
  const auto found = clients_.find(fd);
  if (found == clients_.end()) return;
  Client* client = found->second.release();
  clients_.erase(found);
  client->notifier->setEnabled(false);
  ::shutdown(client->fd, SHUT_RDWR);
  QTimer::singleShot(0, [client] { delete client; });
}

}  // namespace request
