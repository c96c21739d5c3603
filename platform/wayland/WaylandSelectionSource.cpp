#include "platform/wayland/WaylandSelectionSource.h"

#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

namespace platform {
namespace {

constexpr int kFocusPollMs = 5;
// Every reading ends by the capture's deadline on its own; should a part of
// the desktop not (a compositor that stopped answering), the capture ends
// this much later all the same.
constexpr int kWatchdogGraceMs = 1000;

}  // namespace

WaylandSelectionSource::WaylandSelectionSource(bool readFromOutside, QObject* parent)
    : QObject(parent), readFromOutside_(readFromOutside) {
  focusPoll_.setSingleShot(true);
  connect(&focusPoll_, &QTimer::timeout, this, [this] { ReadFocused(); });
  watchdog_.setSingleShot(true);
  connect(&watchdog_, &QTimer::timeout, this, [this] {
    StopPaste();
    Fail(Outcome::kNoAnswer);
  });
}

WaylandSelectionSource::~WaylandSelectionSource() {
  if (process_) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(1000);
  }
}

void WaylandSelectionSource::StopPaste() {
  QProcess* process = std::exchange(process_, nullptr);
  if (!process) return;
  process->disconnect(this);
  for (QTimer* timer : process->findChildren<QTimer*>()) timer->stop();
  if (process->state() == QProcess::NotRunning) return process->deleteLater();
  // Ended, and reaped once it has: nothing waits for it here.
  connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->kill();
}

bool WaylandSelectionSource::Start(Done done) {
  if (done_) return false;
  done_ = std::move(done);
  ++capture_;
  deadline_.setRemainingTime(captureDeadlineMs);
  watchdog_.start(captureDeadlineMs + kWatchdogGraceMs);
  // Whether the clipboard was copied for this press is decided at the press.
  const std::optional<qint64> copiedAgo = msSinceClipboardChange ? msSinceClipboardChange() : std::nullopt;
  freshCopy_ = copiedAgo && *copiedAgo <= kFreshCopyMs;
  // The program asked is never waited for in a blocking call: when this
  // program owns the selection itself, its event loop must answer. Begun
  // from the event loop: a wl-paste that cannot start fails at once.
  QTimer::singleShot(0, this, [this] {
    if (readFromOutside_) {
      ReadPrimary();
    } else {
      ReadWithFocus();
    }
  });
  return true;
}

void WaylandSelectionSource::ReadPrimary() {
  const quint64 emptiedBefore = primaryEmptied ? primaryEmptied() : 0;
  Paste({QStringLiteral("--primary")}, [this, emptiedBefore](Outcome outcome, const QByteArray& text) {
    switch (outcome) {
      case Outcome::kText:
      case Outcome::kEmpty:
        if (!primaryEmptied || !syncWithDesktop) return Selected(outcome, text);
        // The end of the data looks the same whether the owner finished or
        // died: an owner that died has left the selection empty meanwhile.
        syncWithDesktop([this, capture = capture_, emptiedBefore, outcome, text] {
          if (capture != capture_ || !done_) return;  // that capture has ended meanwhile
          if (primaryEmptied() != emptiedBefore) return Fail(Outcome::kNoAnswer);
          Selected(outcome, text);
        });
        return;
      case Outcome::kNone:
        return ReadFreshClipboard();
      case Outcome::kCannotRun:  // wl-clipboard is not installed
        return ReadWithFocus();
      case Outcome::kTooLarge:
      case Outcome::kNoAnswer:
        return Fail(outcome);
    }
  });
}

void WaylandSelectionSource::Selected(Outcome outcome, const QByteArray& text) {
  if (outcome == Outcome::kText) return Finish({QString::fromUtf8(text), {}});
  ReadFreshClipboard();
}

void WaylandSelectionSource::ReadFreshClipboard() {
  // An old clipboard may hold anything (a password copied an hour ago): it
  // is no answer to this press.
  if (!freshCopy_) return Finish({});
  Paste({}, [this](Outcome outcome, const QByteArray& text) {
    if (outcome == Outcome::kText) return Finish({QString::fromUtf8(text), {}});
    if (outcome == Outcome::kTooLarge || outcome == Outcome::kNoAnswer) return Fail(outcome);
    Finish({});
  });
}

void WaylandSelectionSource::Paste(const QStringList& arguments, const Next& next) {
  auto* process = new QProcess(this);
  process_ = process;
  process->setProgram(pasteProgram);
  process->setArguments(arguments + QStringList{QStringLiteral("--no-newline"), QStringLiteral("--type"),
                                                QStringLiteral("text")});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto text = std::make_shared<QByteArray>();
  auto* deadline = new QTimer(process);
  deadline->setSingleShot(true);
  auto settle = [this, process, next, text](Outcome outcome) {
    if (process_ != process) return;
    StopPaste();
    next(outcome, outcome == Outcome::kText ? *text : QByteArray());
  };
  auto take = [process, text, cap = textCap] {
    // Read as it comes, never more than one byte over the cap.
    const qint64 room = cap + 1 - text->size();
    if (room > 0) text->append(process->read(room));
    return text->size() <= cap;
  };
  connect(process, &QProcess::readyReadStandardOutput, this, [settle, take] {
    if (!take()) settle(Outcome::kTooLarge);
  });
  connect(process, &QProcess::finished, this, [settle, take, text](int exitCode, QProcess::ExitStatus status) {
    if (!take()) return settle(Outcome::kTooLarge);
    // A non-zero status means no selection or none as text: its output is not it.
    if (status != QProcess::NormalExit || exitCode != 0) return settle(Outcome::kNone);
    settle(text->isEmpty() ? Outcome::kEmpty : Outcome::kText);
  });
  connect(process, &QProcess::errorOccurred, this, [settle](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) settle(Outcome::kCannotRun);
  });
  // The owner asked has this long to hand the text over, within the capture's own time.
  connect(deadline, &QTimer::timeout, this, [settle] { settle(Outcome::kNoAnswer); });
  deadline->start(static_cast<int>(std::min<qint64>(readingDeadlineMs, deadline_.remainingTime())));
  process->start();
}

void WaylandSelectionSource::ReadWithFocus() {
  if (!bringWindowToFront || !windowActive || !readFocusedSelection) return Finish({});
  bringWindowToFront();
  focusDeadline_.setRemainingTime(std::min<qint64>(focusDeadlineMs, deadline_.remainingTime()));
  focusPoll_.start(kFocusPollMs);
}

void WaylandSelectionSource::ReadFocused() {
  if (!done_) return;
  if (!windowActive()) {
    if (!focusDeadline_.hasExpired()) return focusPoll_.start(kFocusPollMs);
    return Finish({});  // never in front: nothing could be read
  }
  const QDeadlineTimer reading(std::min<qint64>(readingDeadlineMs, deadline_.remainingTime()));
  readFocusedSelection(reading, textCap, [this, capture = capture_](const CapturedText& captured) {
    if (capture != capture_ || !done_) return;  // that capture has ended meanwhile
    // The compositor offers the selection to the window shortly after it
    // becomes active: read until there is text or the time is up.
    if (captured.failure == CaptureFailure::kNone && captured.text.isEmpty() && !focusDeadline_.hasExpired()) {
      return focusPoll_.start(kFocusPollMs);
    }
    Finish(captured);
  });
}

void WaylandSelectionSource::Fail(Outcome outcome) {
  Finish({{}, outcome == Outcome::kTooLarge ? CaptureFailure::kTooLarge : CaptureFailure::kNoAnswer});
}

void WaylandSelectionSource::Finish(const CapturedText& captured) {
  focusPoll_.stop();
  watchdog_.stop();
  Done done = std::exchange(done_, nullptr);
  if (done) done(captured);  // may start the next capture
}

}  // namespace platform
