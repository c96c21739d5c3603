#pragma once
// What the hotkey looks up: the text selected where the user is.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/SelectionSource.h"

class SelectionCapture {
 public:
  static constexpr int kRepeatMs = 1000;

  // ownSelection gives the selection inside the program's own window when
  // that has the focus, nothing otherwise; desktop reads any other program's.
  SelectionCapture(platform::ISelectionSource& desktop, std::function<std::optional<QString>()> ownSelection);

  // Starts a capture; done follows once, from the event loop, with the text
  // as a lookup takes it (see Cleaned). With the focus in the program's own
  // window its selection is taken and nothing is injected anywhere. False,
  // with no call of done, while an earlier capture is under way or its done
  // has not returned yet (a box it shows is still open): one press, one
  // lookup, one box, however fast the presses come. The same text again
  // within kRepeatMs of the press before (a held key, a desktop binding
  // that repeats) is not handed on: it was looked up already.
  bool Start(std::function<void(const platform::CapturedText&)> done);

  // A captured text as it is looked up: NUL bytes dropped, white space and
  // line breaks around it trimmed. Owners put either there without meaning
  // it as part of the word.
  static QString Cleaned(const QString& captured);
  // The error box's words for a failed capture, the same on every desktop.
  static QString FailureText(platform::CaptureFailure failure);

 private:
  struct Recent;
  static void Answer(const std::shared_ptr<bool>& busy, const std::shared_ptr<Recent>& recent,
                     const std::function<void(const platform::CapturedText&)>& done, platform::CapturedText captured);

  platform::ISelectionSource& desktop_;
  std::function<std::optional<QString>()> ownSelection_;
  QObject context_;                                       // no queued answer outlives this object
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);  // the desktop's answer may come after this object
  struct Recent {
    QString text;             // the last text handed on
    QElapsedTimer sincePress;  // since the last press that gave it
  };
  std::shared_ptr<Recent> recent_ = std::make_shared<Recent>();
};
