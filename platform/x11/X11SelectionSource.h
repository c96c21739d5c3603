#pragma once
// The selection capture of the X11 desktop.
#include <QDeadlineTimer>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/SelectionSource.h"

namespace platform {

class IClipboard;
class IKeyboard;

// Waits until the user has let go of the hotkey; then, when the focused
// program owns the primary selection (a terminal, an editor: what is
// highlighted there), its text is the answer, whatever it holds, and no key
// is sent. A terminal that owns none gets no key either: Ctrl+C would end
// its job or throw its command line away, so the answer is no text.
// Otherwise Ctrl+C is injected, the last resort, and the clipboard waited
// for: a change gives the clipboard's text, none gives no text (never what
// was copied earlier). All waits run from the event loop, polled, and are
// measured in elapsed time.
class X11SelectionSource : public ISelectionSource {
 public:
  static constexpr int kReleaseWaitMs = 1000;
  static constexpr int kCopyWaitMs = 1000;
  // The whole capture, whatever the owners of the selections do.
  static constexpr int kCaptureMs = 3000;

  // focusedMayBeTerminal tells whether the focused program could be a
  // terminal (none given: it never is).
  X11SelectionSource(IKeyboard& keyboard, IClipboard& clipboard, std::function<bool()> focusedMayBeTerminal = {});
  bool Start(std::function<void(const CapturedText&)> done) override;

 private:
  enum class Phase { kIdle, kRelease, kCopy };
  void Poll();
  void CopyOrTakeSelection();
  void Finish(const CapturedText& result);

  IKeyboard& keyboard_;
  IClipboard& clipboard_;
  std::function<bool()> focusedMayBeTerminal_;
  QTimer poll_;
  QDeadlineTimer deadline_;
  QDeadlineTimer captureDeadline_;
  Phase phase_ = Phase::kIdle;
  std::uint64_t changesBefore_ = 0;
  std::function<void(const CapturedText&)> done_;
};

}  // namespace platform
