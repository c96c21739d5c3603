#include "platform/x11/X11SelectionSource.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/Clipboard.h"
#include "platform/Keyboard.h"

namespace platform {
namespace {

constexpr int kPollMs = 5;

// A reading that failed in any other way could not be had either.
CaptureFailure KindOf(const std::exception& failure) {
  const auto* known = dynamic_cast<const ClipboardFailure*>(&failure);
  return known ? known->Kind() : CaptureFailure::kNoAnswer;
}

}  // namespace

X11SelectionSource::X11SelectionSource(IKeyboard& keyboard, IClipboard& clipboard,
                                       std::function<bool()> focusedMayBeTerminal)
    : keyboard_(keyboard), clipboard_(clipboard), focusedMayBeTerminal_(std::move(focusedMayBeTerminal)) {
  poll_.setInterval(kPollMs);
  QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
}

bool X11SelectionSource::Start(std::function<void(const CapturedText&)> done) {
  if (phase_ != Phase::kIdle) return false;
  done_ = std::move(done);
  // The focused program must see a clean Ctrl+C, not Ctrl+Alt+C: first wait
  // until the user has let go of the hotkey.
  phase_ = Phase::kRelease;
  captureDeadline_.setRemainingTime(kCaptureMs);
  clipboard_.EndReadingsBy(captureDeadline_);
  deadline_.setRemainingTime(kReleaseWaitMs);
  poll_.start();
  return true;
}

void X11SelectionSource::Poll() {
  switch (phase_) {
    case Phase::kRelease:
      if (!keyboard_.AnyKeyHeld() || deadline_.hasExpired()) CopyOrTakeSelection();
      return;
    case Phase::kCopy:
      if (clipboard_.ChangeCount() != changesBefore_) {
        try {
          Finish({clipboard_.Text(), {}});
        } catch (const std::exception& failure) {
          Finish({{}, KindOf(failure)});
        }
      } else if (deadline_.hasExpired()) {
        Finish({});  // nothing was copied: nothing is selected
      }
      return;
    case Phase::kIdle:
      poll_.stop();
      return;
  }
}

void X11SelectionSource::CopyOrTakeSelection() {
  // A terminal would take Ctrl+C for an interrupt, and any copy would
  // overwrite what the user had copied: what the focused program has put
  // in the primary selection needs neither. Even an empty text there is
  // the answer: the program has shown what it has selected.
  std::optional<QString> selected;
  try {
    selected = clipboard_.FocusedProgramSelection();
  } catch (const std::exception& failure) {  // no answer in time, or too large to look up
    Finish({{}, KindOf(failure)});
    return;
  }
  if (selected) {
    Finish({*selected, {}});
    return;
  }
  if (focusedMayBeTerminal_ && focusedMayBeTerminal_()) {
    Finish({});
    return;
  }
  changesBefore_ = clipboard_.ChangeCount();
  keyboard_.InjectKey(kVirtualKeyControl, false);
  keyboard_.InjectKey(kVirtualKeyC, false);
  keyboard_.InjectKey(kVirtualKeyC, true);
  keyboard_.InjectKey(kVirtualKeyControl, true);
  // The copy lands only once the focused program has handled the keys.
  phase_ = Phase::kCopy;
  deadline_.setRemainingTime(std::min<qint64>(kCopyWaitMs, captureDeadline_.remainingTime()));
}

void X11SelectionSource::Finish(const CapturedText& result) {
  poll_.stop();
  clipboard_.EndReadingsBy(QDeadlineTimer(QDeadlineTimer::Forever));
  phase_ = Phase::kIdle;
  const auto done = std::exchange(done_, nullptr);
  if (done) done(result);  // may start the next capture
}

}  // namespace platform
