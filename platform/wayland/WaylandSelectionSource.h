#pragma once
// The text selected on a Wayland desktop, read without injecting keys. Where
// the compositor lets another program read the selections (data-control),
// wl-clipboard's wl-paste reads the primary selection, and the clipboard
// only when it changed just before the press (a copy made for this lookup in
// a program that sets no primary selection; never an old clipboard). Where it
// does not, the window comes to the front and reads the selection itself (a
// compositor hands the selection only to the focused program). Every reading
// keeps the capture's one deadline and its cap on the text, and none holds
// the event loop.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/SelectionSource.h"

class QProcess;

namespace platform {

class WaylandSelectionSource : public QObject, public ISelectionSource {
  Q_OBJECT

 public:
  using Done = std::function<void(const CapturedText& captured)>;
  // A clipboard changed this long before the press was copied for it.
  static constexpr qint64 kFreshCopyMs = 5000;

  // readFromOutside: wl-paste can read the selections (the compositor offers
  // data-control); otherwise the window reads them with the focus. Decided
  // once, for the program's life.
  explicit WaylandSelectionSource(bool readFromOutside = true, QObject* parent = nullptr);
  ~WaylandSelectionSource() override;

  // Starts one capture; done runs once, from the event loop, with the text,
  // "" when nothing is selected, or with the failure. False, with no call of
  // done, while one runs.
  bool Start(Done done) override;

  bool ReadsFromOutside() const { return readFromOutside_; }

  // The parts of the desktop it uses, replaceable for tests.
  QString pasteProgram = QStringLiteral("wl-paste");
  int captureDeadlineMs = kCaptureDeadlineMs;
  int readingDeadlineMs = kReadingDeadlineMs;
  int focusDeadlineMs = 1000;
  qsizetype textCap = kCapturedTextCap;
  // How long ago the clipboard changed; nothing when unknown.
  std::function<std::optional<qint64>()> msSinceClipboardChange;
  // How often the primary selection was emptied, and a call once the
  // compositor has told all it knew: a selection emptied while it was read
  // had an owner that went away mid-transfer.
  std::function<quint64()> primaryEmptied;
  std::function<void(std::function<void()>)> syncWithDesktop;
  std::function<void()> bringWindowToFront;
  std::function<bool()> windowActive;
  // Reads the selection as the active window is offered it, by the deadline
  // and within the cap, without holding the event loop; done from it.
  std::function<void(QDeadlineTimer deadline, qsizetype cap, Done done)> readFocusedSelection;

 private:
  enum class Outcome { kText, kEmpty, kNone, kTooLarge, kNoAnswer, kCannotRun };
  using Next = std::function<void(Outcome outcome, const QByteArray& text)>;
  void ReadPrimary();
  void Selected(Outcome outcome, const QByteArray& text);
  void ReadFreshClipboard();
  void Paste(const QStringList& arguments, const Next& next);
  void StopPaste();
  void ReadWithFocus();
  void ReadFocused();
  void Fail(Outcome outcome);
  void Finish(const CapturedText& captured);

  const bool readFromOutside_;
  QProcess* process_ = nullptr;
  QDeadlineTimer deadline_;
  QDeadlineTimer focusDeadline_;
  QTimer focusPoll_;
  QTimer watchdog_;
  quint64 capture_ = 0;
  bool freshCopy_ = false;
  Done done_;
};

}  // namespace platform
