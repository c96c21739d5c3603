#pragma once
// The text the user has selected in the focused program, read the way the
// desktop allows.
#include <QString>
#include <functional>

namespace platform {

// Bounds every desktop's capture keeps, whatever the owner of a selection
// does: one deadline for the whole capture, a limit for each reading within
// it, and the most text a lookup takes (more is refused, not cut).
constexpr int kCaptureDeadlineMs = 3000;
constexpr int kReadingDeadlineMs = 2000;
constexpr qsizetype kCapturedTextCap = qsizetype(1) << 20;
// The failures a capture reports.
inline constexpr char kOwnerNoAnswer[] = "Cannot open clipboard";
inline constexpr char kTextTooLarge[] = "The selected text is larger than 1 MiB; select less text to look it up";

struct CapturedText {
  QString text;     // what is selected; "" when nothing is
  QString failure;  // set when the capture failed ("Cannot open clipboard"); text is then ""
};

class ISelectionSource {
 public:
  virtual ~ISelectionSource() = default;
  // Starts a capture and returns at once. done is called exactly once, from
  // the event loop, never before Start returns. While a capture is under
  // way, Start returns false and done is never called.
  virtual bool Start(std::function<void(const CapturedText&)> done) = 0;
};

}  // namespace platform
