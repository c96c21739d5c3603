#include "hotkey/SelectionCapture.h"

#include <QTimer>
#include <utility>

SelectionCapture::SelectionCapture(platform::ISelectionSource& desktop,
                                   std::function<std::optional<QString>()> ownSelection)
    : desktop_(desktop), ownSelection_(std::move(ownSelection)) {}

bool SelectionCapture::Start(std::function<void(const platform::CapturedText&)> done) {
  if (*busy_) return false;
  if (std::optional<QString> own = ownSelection_ ? ownSelection_() : std::nullopt) {
    *busy_ = true;
    QTimer::singleShot(0, &context_, [busy = busy_, text = *own, done = std::move(done)] {
      *busy = false;
      done({text, {}});
    });
    return true;
  }
  std::weak_ptr<bool> alive = busy_;
  *busy_ = true;
  const bool started = desktop_.Start([alive, done](const platform::CapturedText& captured) {
    const auto busy = alive.lock();
    if (!busy) return;  // the capture's owner is gone
    *busy = false;
    done(captured);
  });
  if (!started) *busy_ = false;
  return started;
}
