#pragma once
// Where hotkey.txt lives: beside the executable when that folder is the
// user's (a build tree, an unpacked copy), else in the user's configuration
// folder; until the user has a file there, the start reads the one beside
// the executable, the configuration folders' or the installed default.
#include <functional>
#include <string>
#include <vector>

namespace hotkey {

class HotKeyFileLocation {
 public:
  struct Environment {
    std::string home;        // $HOME
    std::string configHome;  // $XDG_CONFIG_HOME, may be empty
    std::string configDirs;  // $XDG_CONFIG_DIRS, may be empty
  };

  // hotkey.txt beside the executable, read and written there.
  static HotKeyFileLocation BesideExecutable(const std::string& exeDir);

  // exeDirIsUsers: the executable's folder is writable and not an installed
  // tree. dataDir: the installed data folder ("" when there is none).
  static HotKeyFileLocation Find(const std::string& exeDir, bool exeDirIsUsers, const Environment& environment,
                                 const std::string& dataDir);

  HotKeyFileLocation() = default;

  // The user's file: read at start when it exists, written at exit.
  const std::string& UserFile() const { return userFile_; }
  // Read at start instead when the user's file does not exist: the first of
  // these that exists.
  const std::vector<std::string>& Defaults() const { return defaults_; }
  // The exit creates the user's folder when it is missing.
  bool CreatesFolder() const { return createsFolder_; }

  // The file the start reads: the user's file or the first existing default
  // (exists tells); the user's file when there is neither.
  std::string StartFile(const std::function<bool(const std::string&)>& exists) const;

 private:
  std::string userFile_;
  std::vector<std::string> defaults_;
  bool createsFolder_ = false;
};

}  // namespace hotkey
