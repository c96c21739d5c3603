#pragma once
// The desktop's clipboard and selection, as text, as the X11 selection
// capture reads them.
#include <QDeadlineTimer>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Grows by one or more whenever the clipboard gets a new owner or content;
  // compared before and after a copy to tell whether the copy landed.
  virtual std::uint64_t ChangeCount() = 0;
  // The clipboard's text, "" when it holds no text. Throws std::runtime_error
  // "Cannot open clipboard" when its owner does not answer in time, and
  // std::runtime_error with a clear text when the text is too large to look up.
  virtual QString Text() = 0;
  // The text currently selected on the desktop (the primary selection), or
  // nothing when it holds no text or its owner does not answer; throws as
  // Text() when the text is too large.
  virtual std::optional<QString> SelectionText() = 0;
  // The primary selection when the program that has the keyboard focus owns
  // it and it holds text; nothing otherwise. Such a text is what the user
  // has selected there, so no copy needs to be asked for. Throws as
  // SelectionText() when the text is too large.
  virtual std::optional<QString> FocusedProgramSelection() = 0;
  // Readings from now on end by this time at the latest, whatever their own
  // limit: one capture, however many readings it takes, has one deadline.
  virtual void EndReadingsBy(QDeadlineTimer deadline) { (void)deadline; }
};

}  // namespace platform
