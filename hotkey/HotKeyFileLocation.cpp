#include "hotkey/HotKeyFileLocation.h"

#include "hotkey/HotKeyFile.h"

namespace hotkey {
namespace {

// The base directory specification ignores relative paths in its variables.
bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

HotKeyFileLocation HotKeyFileLocation::BesideExecutable(const std::string& exeDir) {
  HotKeyFileLocation location;
  location.userFile_ = HotKeyFilePath(exeDir);
  return location;
}

HotKeyFileLocation HotKeyFileLocation::Find(const std::string& exeDir, bool exeDirIsUsers,
                                            const Environment& environment, const std::string& dataDir) {
  if (exeDirIsUsers) return BesideExecutable(exeDir);
  HotKeyFileLocation location;
  const std::string configHome =
      Absolute(environment.configHome) ? environment.configHome : Join(environment.home, ".config");
  location.userFile_ = Join(Join(configHome, "quorvel"), "hotkey.txt");
  location.createsFolder_ = true;
  // A copy unpacked where the user cannot write still brings its own file.
  location.defaults_.push_back(HotKeyFilePath(exeDir));
  const std::string dirs = environment.configDirs.empty() ? "/etc/xdg" : environment.configDirs;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (Absolute(dir)) location.defaults_.push_back(Join(Join(dir, "quorvel"), "hotkey.txt"));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (!dataDir.empty()) location.defaults_.push_back(Join(dataDir, "hotkey.txt"));
  return location;
}

std::string HotKeyFileLocation::StartFile(const std::function<bool(const std::string&)>& exists) const {
  if (exists(userFile_)) return userFile_;
  for (const auto& file : defaults_)
    if (exists(file)) return file;
  return userFile_;
}

}  // namespace hotkey
