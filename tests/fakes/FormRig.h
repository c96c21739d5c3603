#pragma once
// A main window on recording fakes.
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/Unit1.h"
#include "fakes/Fakes.h"

struct FormRig {
  QTemporaryDir scratch;  // the executable's folder, unless a test names one
  FakeBrowser browser;
  FakeBoxes boxes;
  FakeHotKeys hotkeys;
  FakeTrayIcon tray;
  FakeSelectionSource selection;
  bool minimizeSeen = true;
  int terminated = 0;
  std::unique_ptr<TForm1> form;

  // prepare runs before the window is made, to set up the fakes.
  explicit FormRig(QStringList arguments = {}, QString executableDir = {},
                   const std::function<void(FormRig&)>& prepare = {},
                   const hotkey::HotKeyFileLocation& hotKeyLocation = {}) {
    if (prepare) prepare(*this);
    FormPlatform platform;
    platform.browser = &browser;
    platform.boxes = &boxes;
    platform.hotkeys = &hotkeys;
    platform.tray = &tray;
    platform.selection = &selection;
    platform.minimizeSeen = minimizeSeen;
    platform.terminate = [this] { ++terminated; };
    platform.arguments = arguments;
    platform.executableDir = executableDir.isEmpty() ? scratch.path() : executableDir;
    platform.hotKeyLocation = hotKeyLocation;
    platform.applicationTitle = "quorvel";
    form = std::make_unique<TForm1>(platform);
  }
};
