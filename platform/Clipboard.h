#pragma once
// The desktop's clipboard and selection, as text, as the X11 selection
// capture reads them.
#include <QDeadlineTimer>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/SelectionSource.h"

namespace platform {

// A reading that gave no text, and why.
class ClipboardFailure : public std::runtime_error {
 public:
  ClipboardFailure(CaptureFailure kind, const char* what) : std::runtime_error(what), kind_(kind) {}
  CaptureFailure Kind() const { return kind_; }

 private:
  CaptureFailure kind_;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Grows by one or more whenever the clipboard gets a new owner or content;
  // compared before and after a copy to tell whether the copy landed.
  virtual std::uint64_t ChangeCount() = 0;
  // The clipboard's text as its owner gives it (NUL bytes included), "" when
  // it holds no text. Throws ClipboardFailure: kNoAnswer ("Cannot open
  // clipboard") when its owner does not answer in time, kTooLarge (with a
  // clear text) when the text is too large to look up.
  virtual QString Text() = 0;
  // The text currently selected on the desktop (the primary selection), or
  // nothing when it holds no text; throws as Text().
  virtual std::optional<QString> SelectionText() = 0;
  // When the program that has the keyboard focus owns the primary selection,
  // its text ("" when it holds none); nothing when that program owns none.
  // Such a text is what the user has selected there, so no copy needs to be
  // asked for. Throws as Text().
  virtual std::optional<QString> FocusedProgramSelection() = 0;
  // Readings from now on end by this time at the latest, whatever their own
  // limit: one capture, however many readings it takes, has one deadline.
  virtual void EndReadingsBy(QDeadlineTimer deadline) { (void)deadline; }
};

}  // namespace platform
