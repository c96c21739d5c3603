#pragma once
// The text the user has selected in the focused program, read the way the
// desktop allows.
#include <QString>
#include <functional>

namespace platform {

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
