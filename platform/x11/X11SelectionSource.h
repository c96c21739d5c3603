#pragma once
// The selection capture of the X11 desktop.
#include <QDeadlineTimer>
#include <QTimer>
#include <cstdint>

#include "platform/SelectionSource.h"

namespace platform {

class IClipboard;
class IKeyboard;

// Waits until the user has let go of the hotkey; then takes the primary
// selection when the focused program owns it (a terminal, an editor: what
// is highlighted there), injecting nothing. Otherwise injects Ctrl+C and
// waits for the clipboard to change: a change gives the clipboard's text,
// none gives no text (never what was copied earlier). All waits run from
// the event loop, polled, and are measured in elapsed time.
class X11SelectionSource : public ISelectionSource {
 public:
  static constexpr int kReleaseWaitMs = 1000;
  static constexpr int kCopyWaitMs = 1000;
  // The whole capture, whatever the owners of the selections do.
  static constexpr int kCaptureMs = 3000;

  X11SelectionSource(IKeyboard& keyboard, IClipboard& clipboard);
  bool Start(std::function<void(const CapturedText&)> done) override;

 private:
  enum class Phase { kIdle, kRelease, kCopy };
  void Poll();
  void CopyOrTakeSelection();
  void Finish(const CapturedText& result);

  IKeyboard& keyboard_;
  IClipboard& clipboard_;
  QTimer poll_;
  QDeadlineTimer deadline_;
  QDeadlineTimer captureDeadline_;
  Phase phase_ = Phase::kIdle;
  std::uint64_t changesBefore_ = 0;
  std::function<void(const CapturedText&)> done_;
};

}  // namespace platform
