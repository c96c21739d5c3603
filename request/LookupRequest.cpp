#include "request/LookupRequest.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace request {

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

using platform::IsActivationToken;
static_assert(sizeof kLookupRequestWord + 1 + platform::kActivationTokenMax <= kLookupRequestLineMax,
              "a request with any token fits the line");

std::string ActivationTokenHere() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const std::string token = Environment(name);
    if (IsActivationToken(token)) return token;
  }
  return {};
}

std::string LookupRequestLine(const std::string& activationToken) {
  std::string line = kLookupRequestWord;
  if (IsActivationToken(activationToken)) line += " " + activationToken;
  return line + "\n";
}

ParsedLookupRequest ParseLookupRequestLine(const std::string& line) {
  ParsedLookupRequest parsed;
  const std::string word = kLookupRequestWord;
  if (line.size() > kLookupRequestLineMax || line.empty() || line.back() != '\n') return parsed;
  const std::string content = line.substr(0, line.size() - 1);
  if (content == word) {
    parsed.isRequest = true;
  } else if (content.compare(0, word.size() + 1, word + " ") == 0) {
    // The request stands; a token that is not one is dropped.
    parsed.isRequest = true;
    const std::string token = content.substr(word.size() + 1);
    if (IsActivationToken(token)) parsed.activationToken = token;
  }
  return parsed;
}

std::string LookupRequestSocketPath(const std::string& runtimeDir, const std::string& tempDir,
                                    const std::string& userId, const std::string& display) {
  // The runtime folder is the user's own; the temporary folder is shared, so
  // the name carries the user there.
  if (!runtimeDir.empty()) return InFolder(runtimeDir, "quorvel-" + FileNamePart(display));
  return InFolder(tempDir, "quorvel-" + userId + "-" + FileNamePart(display));
}

std::string LookupRequestSocketPathHere() {
  std::string display = Environment("WAYLAND_DISPLAY");
  if (display.empty()) display = Environment("DISPLAY");
  std::string tempDir = Environment("TMPDIR");
  if (tempDir.empty()) tempDir = "/tmp";
  return LookupRequestSocketPath(Environment("XDG_RUNTIME_DIR"), tempDir, std::to_string(getuid()), display);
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

  const std::string line = LookupRequestLine(activationToken);
  for (size_t sent = 0; sent < line.size();) {
    if (!WaitFor(socket.fd(), POLLOUT, deadline)) return false;
    // No SIGPIPE when the program went away meanwhile.
    const ssize_t n = send(socket.fd(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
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

}  // namespace request
