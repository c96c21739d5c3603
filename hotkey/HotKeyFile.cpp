#include "hotkey/HotKeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hotkey {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw std::runtime_error(std::string(what) + " " + BaseName(path) + ": " + std::strerror(error));
}

// Closes on every way out, reading included.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Where a write to path lands: path itself, or the file its symbolic links
// lead to (which may not exist yet).
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return current;
    target.resize(static_cast<std::size_t>(n));
    if (!target.empty() && target.front() != '/') {
      const auto slash = current.find_last_of('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = target;
  }
  return current;
}

}  // namespace

std::string HotKeyFilePath(const std::string& exeDir) {
  if (!exeDir.empty() && exeDir.back() == '/') return exeDir + "hotkey.txt";
  return exeDir + "/hotkey.txt";
}

HotKeyFileLine ReadHotKeyFile(const std::string& path) {
  HotKeyFileLine line;
  // Non-blocking: a named pipe with no writer must not hold up the start.
  Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return line;  // no such file, or no such folder
    Fail("Cannot open", path, errno);
  }
  line.exists = true;
  struct stat info;
  if (::fstat(file.fd, &info) != 0) Fail("Cannot read", path, errno);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error("Cannot read " + BaseName(path) + ": not a regular file");
  char buffer[4096];
  std::size_t crs = 0;  // dropped, but read all the same
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path, errno);
    }
    if (n == 0) return line;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n' || c == 26) return line;
      if (c != '\r') line.text += c;
      if (line.text.size() > kMaxHotKeyLine || (c == '\r' && ++crs > kMaxHotKeyLine))
        throw std::runtime_error("Cannot read " + BaseName(path) + ": the first line is longer than " +
                                 std::to_string(kMaxHotKeyLine) + " bytes");
    }
  }
}

bool WriteHotKeyFile(const std::string& link, const std::string& text) {
  // A link stays a link: the file it leads to gets the new text.
  const std::string path = ResolveLinks(link);
  struct stat old;
  const bool existed = ::stat(path.c_str(), &old) == 0;
  // Never rename over a device, a pipe or a folder.
  if (existed && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(temp.c_str());  // a leftover of a crashed run
  Fd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.fd < 0) return false;

  if (existed) ::fchmod(file.fd, old.st_mode & 07777);  // keep the user's permissions

  int error = 0;
  if (!WriteAll(file.fd, text + "\r\n") || ::fsync(file.fd) != 0) error = errno;
  if (::close(file.Release()) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail("Cannot write", path, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // The name itself cannot be taken (e.g. it is a directory): as if it could not be created.
    const int renameError = errno;
    ::unlink(temp.c_str());
    errno = renameError;
    return false;
  }
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  Fd directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd >= 0) ::fsync(directory.fd);  // make the rename itself durable
  return true;
}

}  // namespace hotkey
