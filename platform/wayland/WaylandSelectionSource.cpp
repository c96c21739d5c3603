#include "platform/wayland/WaylandSelectionSource.h"

#include <QDeadlineTimer>
#include <memory>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace platform {
namespace {

constexpr int kFocusPollMs = 5;

}  // namespace

WaylandSelectionSource::WaylandSelectionSource(QObject* parent) : QObject(parent) {}

WaylandSelectionSource::~WaylandSelectionSource() {
  if (process_) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(1000);
  }
}

bool WaylandSelectionSource::Start(Done done) {
  if (done_) return false;
  done_ = std::move(done);
  // The program asked is never waited for in a blocking call: when this
  // program owns the selection itself, its event loop must answer. Begun
  // from the event loop: a wl-paste that cannot start fails at once.
  QTimer::singleShot(0, this, [this] {
    if (!pasteFromOutside) return ReadWithFocus();
    Paste({QStringLiteral("--primary")}, [this](std::optional<QString> selected) {
      if (selected && !selected->isEmpty()) return Finish(selected);
      Paste({}, [this](std::optional<QString> copied) {
        if (copied && !copied->isEmpty()) return Finish(copied);
        ReadWithFocus();
      });
    });
  });
  return true;
}

void WaylandSelectionSource::Paste(const QStringList& arguments,
                                   const std::function<void(std::optional<QString>)>& next) {
  auto* process = new QProcess(this);
  process_ = process;
  process->setProgram(pasteProgram);
  process->setArguments(arguments + QStringList{QStringLiteral("--no-newline"), QStringLiteral("--type"),
                                                QStringLiteral("text")});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto* deadline = new QTimer(process);
  deadline->setSingleShot(true);
  auto settle = [this, process, next](std::optional<QString> text) {
    if (process_ != process) return;
    process_ = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(1000);
    }
    process->deleteLater();
    next(std::move(text));
  };
  connect(process, &QProcess::finished, this, [process, settle](int exitCode, QProcess::ExitStatus status) {
    // A non-zero status means no selection or none as text: its output is not it.
    if (status != QProcess::NormalExit || exitCode != 0) return settle(std::nullopt);
    settle(QString::fromUtf8(process->readAllStandardOutput()));
  });
  connect(process, &QProcess::errorOccurred, this, [settle](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) settle(std::nullopt);  // wl-clipboard is not installed
  });
  connect(deadline, &QTimer::timeout, this, [settle] { settle(std::nullopt); });
  deadline->start(pasteDeadlineMs);
  process->start();
}

void WaylandSelectionSource::ReadWithFocus() {
  if (!bringWindowToFront || !windowActive || !focusedSelection) return Finish(std::nullopt);
  bringWindowToFront();
  auto deadline = std::make_shared<QDeadlineTimer>(focusDeadlineMs);
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [this, poll, deadline] {
    // The compositor offers the selection to the window shortly after it
    // becomes active: read until there is text or the time is up.
    const QString text = windowActive() ? focusedSelection() : QString();
    if (text.isEmpty() && !deadline->hasExpired()) return;
    poll->deleteLater();
    if (text.isEmpty()) return Finish(std::nullopt);
    Finish(text);
  });
  poll->start(kFocusPollMs);
}

void WaylandSelectionSource::Finish(std::optional<QString> text) {
  Done done = std::exchange(done_, nullptr);
  if (done) done({text.value_or(QString()), {}});
}

}  // namespace platform
