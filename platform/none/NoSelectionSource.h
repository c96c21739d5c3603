#pragma once
// A selection capture where the desktop lets the program read nothing of
// other programs: every capture ends with no text.
#include <QObject>

#include "platform/SelectionSource.h"

namespace platform {

class NoSelectionSource : public ISelectionSource {
 public:
  bool Start(std::function<void(const CapturedText&)> done) override;

 private:
  QObject context_;  // no answer reaches a source that is gone
};

}  // namespace platform
