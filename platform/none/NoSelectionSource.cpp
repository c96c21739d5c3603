#include "platform/none/NoSelectionSource.h"

#include <QTimer>

namespace platform {

bool NoSelectionSource::Start(std::function<void(const CapturedText&)> done) {
  QTimer::singleShot(0, &context_, [done = std::move(done)] { done(CapturedText{}); });
  return true;
}

}  // namespace platform
