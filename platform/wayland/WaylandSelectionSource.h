#pragma once
// The text selected on a Wayland desktop, read without injecting keys: the
// primary selection through wl-clipboard's wl-paste, else the clipboard;
// when neither can be read from outside, the window comes to the front and
// the selection is read once it is active (a compositor hands the selection
// only to the focused program).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <memory>

#include "platform/SelectionSource.h"

class QProcess;

namespace platform {

class WaylandSelectionSource : public QObject, public ISelectionSource {
  Q_OBJECT

 public:
  using Done = std::function<void(const CapturedText& captured)>;

  explicit WaylandSelectionSource(QObject* parent = nullptr);
  ~WaylandSelectionSource() override;

  // Starts one capture; done runs once, from the event loop, with the text,
  // "" when none could be read. False, with no call of done, while one runs.
  bool Start(Done done) override;

  // The parts of the desktop it uses, replaceable for tests.
  // Whether wl-paste can read the selections from outside (the compositor
  // offers data control); where it cannot, it would map a window of its own
  // and take the focus, so the window takes it at once instead.
  bool pasteFromOutside = true;
  QString pasteProgram = QStringLiteral("wl-paste");
  int pasteDeadlineMs = 1000;
  int focusDeadlineMs = 1000;
  std::function<void()> bringWindowToFront;
  std::function<bool()> windowActive;
  std::function<QString()> focusedSelection;  // the selection as the active window reads it

 private:
  void Paste(const QStringList& arguments, const std::function<void(std::optional<QString>)>& next);
  void ReadWithFocus();
  void Finish(std::optional<QString> text);

  QProcess* process_ = nullptr;
  Done done_;
};

}  // namespace platform
