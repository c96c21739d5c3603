#include "request/LookupRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace request {

namespace {

using Clock = std::chrono::steady_clock;

// How many other names are tried when the fallback folder's name is taken.
constexpr int kOtherFolderNames = 20;

// A display name as part of a file name: ":0", "wayland-1", or a socket path.
std::string FileNamePart(std::string display) {
  if (display.empty()) display = "none";
  for (char& c : display) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.';
    if (!kept) c = '_';
  }
  return display;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string InFolder(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? folder + name : folder + "/" + name;
}

class Socket {
 public:
  Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for the events or the deadline has passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// The folder as it is once opened without following a link: what is checked
// is what is there, not what a name led to a moment before.
FolderCheck CheckOpened(int fd) {
  FolderCheck check;
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return check;
  check.exists = true;
  check.directory = S_ISDIR(info.st_mode);
  check.owner = info.st_uid;
  check.mode = info.st_mode & 07777;
  return check;
}

// The user's private folder at the path: made when missing, then checked.
bool PrivateFolderAt(const std::string& path, uid_t user) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool usable = PrivateFolderUsable(CheckOpened(fd), user);
  if (fd >= 0) close(fd);
  return usable;
}

}  // namespace

static_assert(sizeof kLookupRequestWord + 1 + platform::kActivationTokenMax <= kMaxRequestLine,
              "a request with any token fits the line");

std::string LookupRequestLine(const std::string& activationToken) {
  std::string line = kLookupRequestWord;
  if (platform::IsActivationToken(activationToken)) line += " " + activationToken;
  return line + "\n";
}

bool ParseRequestLine(const std::string& line, std::string* token) {
  const std::string word = kLookupRequestWord;
  if (token) token->clear();
  if (line == word) return true;
  // The request stands; a token that is no token is dropped.
  if (line.compare(0, word.size() + 1, word + " ") != 0) return false;
  const std::string rest = line.substr(word.size() + 1);
  if (token && platform::IsActivationToken(rest)) *token = rest;
  return true;
}

std::string ActivationTokenHere() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value && platform::IsActivationToken(value)) return value;
  }
  return {};
}

bool RuntimeFolderUsable(const FolderCheck& folder, uid_t user, bool writable) {
  return folder.exists && folder.directory && folder.owner == user && writable;
}

bool PrivateFolderUsable(const FolderCheck& folder, uid_t user) {
  return folder.exists && folder.directory && folder.owner == user && (folder.mode & 077) == 0;
}

FolderCheck CheckFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  FolderCheck check = CheckOpened(fd);
  if (fd >= 0) {
    close(fd);
  } else {
    struct stat info;
    check.exists = lstat(path.c_str(), &info) == 0;  // there, but a link or no folder
  }
  return check;
}

std::string ChannelFolder(const std::string& runtimeDir, const std::string& tempDir, uid_t user) {
  if (!runtimeDir.empty() && runtimeDir.front() == '/') {
    // The runtime folder may itself be a link to the real one: followed here.
    struct stat info;
    if (stat(runtimeDir.c_str(), &info) == 0) {
      FolderCheck check;
      check.exists = true;
      check.directory = S_ISDIR(info.st_mode);
      check.owner = info.st_uid;
      check.mode = info.st_mode & 07777;
      if (RuntimeFolderUsable(check, user, access(runtimeDir.c_str(), W_OK | X_OK) == 0)) return runtimeDir;
    }
  }
  const std::string base = InFolder(tempDir.empty() ? "/tmp" : tempDir, "quorvel-" + std::to_string(user));
  if (PrivateFolderAt(base, user)) return base;
  // Someone else's file, link or folder under the name: another name, never theirs.
  for (int i = 1; i <= kOtherFolderNames; ++i) {
    const std::string other = base + "-" + std::to_string(i);
    if (PrivateFolderAt(other, user)) return other;
  }
  return {};
}

std::string LookupRequestSocketName(const std::string& display) { return "quorvel-" + FileNamePart(display); }

std::string LookupRequestSocketPath(const std::string& folder, const std::string& display) {
  return InFolder(folder, LookupRequestSocketName(display));
}

std::string ChannelLockPath(const std::string& socketPath) { return socketPath + ".lock"; }

std::string LookupRequestSocketPathHere() {
  std::string display = Environment("WAYLAND_DISPLAY");
  if (display.empty()) display = Environment("DISPLAY");
  const std::string folder = ChannelFolder(Environment("XDG_RUNTIME_DIR"), Environment("TMPDIR"), getuid());
  if (folder.empty()) return {};
  return LookupRequestSocketPath(folder, display);
}

int TryTakeChannelLock(const std::string& socketPath) {
  if (socketPath.empty()) return -1;
  const std::string path = ChannelLockPath(socketPath);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    return -1;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    close(fd);
    return -1;
  }
  return fd;
}

bool PeerIsThisUser(int fd) {
  struct ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  return peer.uid == getuid();
}

bool HandOverLookupRequest(const std::string& path, int timeoutMs, const std::string& activationToken) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Socket socket;
  if (socket.fd() < 0) return false;

  // A program that is busy may have a full queue of connections: it can
  // still take this one before the deadline.
  while (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN || RemainingMs(deadline) == 0) return false;
    usleep(5000);
  }
  // The request goes to no program of another user.
  if (!PeerIsThisUser(socket.fd())) return false;

  const std::string line = LookupRequestLine(activationToken);
  const size_t length = line.size();
  for (size_t sent = 0; sent < length;) {
    if (!WaitFor(socket.fd(), POLLOUT, deadline)) return false;
    // No SIGPIPE when the program went away meanwhile.
    const ssize_t n = send(socket.fd(), line.data() + sent, length - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) sent += static_cast<size_t>(n);
  }

  // Taken only once the program says so: a socket whose program hangs or
  // ends meanwhile has not taken it.
  std::string answer;
  while (answer.empty() || answer.back() != '\n') {
    if (answer.size() > sizeof kLookupTakenLine || !WaitFor(socket.fd(), POLLIN, deadline)) return false;
    char buffer[16];
    const ssize_t n = recv(socket.fd(), buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) answer.append(buffer, static_cast<size_t>(n));
  }
  return answer == kLookupTakenLine;
}

bool HandOverOrTakeLock(const std::string& path, int waitMs, int* lockFd, const std::string& activationToken) {
  *lockFd = -1;
  if (path.empty()) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  // Whoever holds the lock listens, or is about to: the request waits for it.
  // Should the holder end without listening, one of the waiting takes the lock.
  for (;;) {
    if (HandOverLookupRequest(path, std::max(RemainingMs(deadline), 1000), activationToken)) return true;
    *lockFd = TryTakeChannelLock(path);
    // The lock is free: no program listens, and this process starts one.
    if (*lockFd >= 0) return false;
    if (RemainingMs(deadline) == 0) return false;
    usleep(20000);
  }
}

}  // namespace request
