#pragma once
// The clipboard and the primary selection of the X11 desktop, as text.
#include <QDeadlineTimer>
#include <QObject>
#include <cstdint>
#include <optional>

#include "platform/Clipboard.h"

namespace platform {

// Reads another program's selection on an X connection and a thread of its
// own, with one deadline of two seconds for the whole reading whatever the
// owner sends, and at most 1 MiB of text: a stuck or flooding owner can
// neither stall nor swell the program. While it waits, the event loop runs
// without user input, so the windows keep painting. A larger text is refused
// (ClipboardFailure, naming the limit). A selection owned by this program is
// read through Qt. On a platform other than X11 the text is Qt's clipboard and
// there is no primary selection.
class X11Clipboard : public IClipboard {
 public:
  X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  std::uint64_t ChangeCount() override;
  QString Text() override;
  std::optional<QString> SelectionText() override;
  // The owner of the primary selection and the focused window are compared
  // by their X client (the resource-id base of their window ids).
  std::optional<QString> FocusedProgramSelection() override;
  void EndReadingsBy(QDeadlineTimer deadline) override;

 private:
  QObject context_;  // ends the change counting with this object
  std::uint64_t changes_ = 0;
  QDeadlineTimer endBy_{QDeadlineTimer::Forever};
};

}  // namespace platform
