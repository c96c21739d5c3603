#pragma once
// What the hotkey looks up: the text selected where the user is.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/SelectionSource.h"

class SelectionCapture {
 public:
  // ownSelection gives the selection inside the program's own window when
  // that has the focus, nothing otherwise; desktop reads any other program's.
  SelectionCapture(platform::ISelectionSource& desktop, std::function<std::optional<QString>()> ownSelection);

  // Starts a capture; done follows once, from the event loop. With the
  // focus in the program's own window its selection is taken as it is and
  // nothing is injected anywhere. False, with no call of done, while an
  // earlier capture is still under way.
  bool Start(std::function<void(const platform::CapturedText&)> done);

 private:
  platform::ISelectionSource& desktop_;
  std::function<std::optional<QString>()> ownSelection_;
  QObject context_;                                       // no queued answer outlives this object
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);  // the desktop's answer may come after this object
};
