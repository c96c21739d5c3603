#pragma once
// The text the user has selected in the focused program, read the way the
// desktop allows.
#include <QString>
#include <functional>

namespace platform {

// Why a capture gave no text; every desktop reports its failures as one of these.
enum class CaptureFailure {
  kNone,
  kNoAnswer,  // the selection's owner did not answer in time, or went away meanwhile
  kTooLarge,  // the text is larger than a lookup takes
};

// Bounds every desktop's capture keeps, whatever the owner of a selection
// does: one deadline for the whole capture, a limit for each reading within
// it, and the most text a lookup takes (more is refused, not cut).
constexpr int kCaptureDeadlineMs = 3000;
constexpr int kReadingDeadlineMs = 2000;
constexpr qsizetype kCapturedTextCap = qsizetype(1) << 20;

struct CapturedText {
  QString text;  // what is selected, as its owner gave it; "" when nothing is
  CaptureFailure failure = CaptureFailure::kNone;  // text is then ""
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
