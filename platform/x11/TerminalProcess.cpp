#include "platform/x11/TerminalProcess.h"

#include <cerrno>
#include <climits>
#include <memory>

#include <dirent.h>
#include <unistd.h>

namespace platform {
namespace {

// The multiplexer every pseudo-terminal master is opened through, under
// either of the names the kernel gives it.
bool IsMultiplexer(const std::string& target) {
  static const std::string kPts = "/pts/ptmx";
  return target == "/dev/ptmx" ||
         (target.size() >= kPts.size() && target.compare(target.size() - kPts.size(), kPts.size(), kPts) == 0);
}

}  // namespace

TerminalMaster HoldsTerminalMaster(long pid, const std::string& procRoot) {
  if (pid <= 0) return TerminalMaster::kNone;
  const std::string folder = procRoot + "/" + std::to_string(pid) + "/fd";
  std::unique_ptr<DIR, int (*)(DIR*)> files(opendir(folder.c_str()), closedir);
  if (!files) return errno == ENOENT || errno == ENOTDIR ? TerminalMaster::kNone : TerminalMaster::kUnknown;
  while (const dirent* entry = readdir(files.get())) {
    if (entry->d_name[0] == '.') continue;
    char target[PATH_MAX];
    const ssize_t length = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    if (length <= 0) continue;  // closed meanwhile
    if (IsMultiplexer(std::string(target, static_cast<std::size_t>(length)))) return TerminalMaster::kHeld;
  }
  return TerminalMaster::kNone;
}

}  // namespace platform
