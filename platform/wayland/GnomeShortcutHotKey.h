#pragma once
// The hotkey as GNOME's own custom shortcut: where GNOME binds no shortcut
// for a program (no GlobalShortcuts portal), its settings run a command on a
// key, so the combination is set there to start this program's executable
// with --lookup-selection, which hands the lookup to the running program.
#include <string>

#include "platform/GlobalHotKeys.h"

namespace platform {

class GnomeShortcutHotKey {
 public:
  // Whether XDG_CURRENT_DESKTOP's value names GNOME ("GNOME", "ubuntu:GNOME").
  static bool IsGnome(const std::string& currentDesktop);

  // memoryFile: where the combination last set up is remembered, so that a
  // shortcut the user has removed in GNOME's settings stays removed until
  // hotkey.txt names another combination.
  // executable option: the command that looks the selection up.
  GnomeShortcutHotKey(std::string executable, std::string option, std::string memoryFile)
      : executable_(std::move(executable)), option_(std::move(option)), memoryFile_(std::move(memoryFile)) {}

  // Sets the shortcut for the request and answers as a registration would:
  // kSetUpInDesktop the first time, kActive when the program's shortcut was
  // there already (now with the request's combination) or the user removed
  // it, kTaken where GNOME uses the combination, kUnsupported without
  // GNOME's settings.
  HotKeyStatus operator()(const HotKeyRequest& request) const;

 private:
  void Remember(const std::string& accelerator) const;

  std::string executable_;
  std::string option_;
  std::string memoryFile_;
};

}  // namespace platform
