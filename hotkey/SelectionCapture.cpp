#include "hotkey/SelectionCapture.h"

#include <QTimer>
#include <utility>


// Hands the cleaned answer on; the capture counts as under way until done returns.
void SelectionCapture::Answer(const std::shared_ptr<bool>& busy, const std::shared_ptr<Recent>& recent,
                              const std::function<void(const platform::CapturedText&)>& done,
                              platform::CapturedText captured) {
  struct Free {
    std::shared_ptr<bool> busy;
    ~Free() { *busy = false; }
  } free{busy};
  captured.text = captured.failure == platform::CaptureFailure::kNone ? Cleaned(captured.text) : QString();
  const bool repeated = !captured.text.isEmpty() && captured.text == recent->text &&
                        recent->sincePress.isValid() && recent->sincePress.elapsed() < kRepeatMs;
  recent->text = captured.text;
  recent->sincePress.start();
  if (repeated) return;
  done(captured);
}

SelectionCapture::SelectionCapture(platform::ISelectionSource& desktop,
                                   std::function<std::optional<QString>()> ownSelection)
    : desktop_(desktop), ownSelection_(std::move(ownSelection)) {}

bool SelectionCapture::Start(std::function<void(const platform::CapturedText&)> done) {
  if (*busy_) return false;
  if (std::optional<QString> own = ownSelection_ ? ownSelection_() : std::nullopt) {
    *busy_ = true;
    QTimer::singleShot(0, &context_, [busy = busy_, recent = recent_, text = *own, done = std::move(done)] {
      Answer(busy, recent, done, {text, {}});
    });
    return true;
  }
  std::weak_ptr<bool> alive = busy_;
  *busy_ = true;
  const bool started = desktop_.Start([alive, recent = recent_, done](const platform::CapturedText& captured) {
    const auto busy = alive.lock();
    if (!busy) return;  // the capture's owner is gone
    Answer(busy, recent, done, captured);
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
