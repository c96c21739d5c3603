#pragma once
// A main window on recording fakes.
#include <QDir>
#include <memory>

#include "app/Unit1.h"
#include "fakes/Fakes.h"

struct FormRig {
  FakeBrowser browser;
  FakeBoxes boxes;
  std::unique_ptr<TForm1> form;

  explicit FormRig(QStringList arguments = {}, QString executableDir = QDir::tempPath()) {
    FormPlatform platform;
    platform.browser = &browser;
    platform.boxes = &boxes;
    platform.arguments = arguments;
    platform.executableDir = executableDir;
    platform.applicationTitle = "quorvel";
    form = std::make_unique<TForm1>(platform);
  }
};
