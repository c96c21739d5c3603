#include "hotkey/SelectionCapture.h"

#include <QTimer>
#include <utility>

namespace {

// Hands the cleaned answer on; the capture counts as under way until done returns.
void Answer(const std::shared_ptr<bool>& busy, const std::function<void(const platform::CapturedText&)>& done,
            platform::CapturedText captured) {
  struct Free {
    std::shared_ptr<bool> busy;
    ~Free() { *busy = false; }
  } free{busy};
  captured.text = captured.failure == platform::CaptureFailure::kNone ? SelectionCapture::Cleaned(captured.text)
                                                                      : QString();
  done(captured);
}

}  // namespace

SelectionCapture::SelectionCapture(platform::ISelectionSource& desktop,
                                   std::function<std::optional<QString>()> ownSelection)
    : desktop_(desktop), ownSelection_(std::move(ownSelection)) {}

bool SelectionCapture::Start(std::function<void(const platform::CapturedText&)> done) {
  if (*busy_) return false;
  if (std::optional<QString> own = ownSelection_ ? ownSelection_() : std::nullopt) {
    *busy_ = true;
    QTimer::singleShot(0, &context_, [busy = busy_, text = *own, done = std::move(done)] {
      Answer(busy, done, {text, {}});
    });
    return true;
  }
  std::weak_ptr<bool> alive = busy_;
  *busy_ = true;
  const bool started = desktop_.Start([alive, done](const platform::CapturedText& captured) {
    const auto busy = alive.lock();
    if (!busy) return;  // the capture's owner is gone
    Answer(busy, done, captured);
  });
  if (!started) *busy_ = false;
  return started;
}

QString SelectionCapture::Cleaned(const QString& captured) {
  QString text = captured;
  text.remove(QChar(u'\0'));
  return text.trimmed();
}

QString SelectionCapture::FailureText(platform::CaptureFailure failure) {
  switch (failure) {
    case platform::CaptureFailure::kNone: break;
    case platform::CaptureFailure::kNoAnswer: return QStringLiteral("Cannot open clipboard.");
    case platform::CaptureFailure::kTooLarge:
      return QStringLiteral("The selected text is larger than 1 MiB; select less text to look it up.");
  }
  return {};
}
