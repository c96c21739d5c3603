#pragma once
// What to do when the process drawing the page has gone: bring the page back
// once by itself, and stop at an error page when it dies again at once.
#include <cstdint>
#include <optional>

namespace webview {

class RendererRecovery {
 public:
  enum class Step { Nothing, Reload, ShowError };

  // A second end within windowMs of the reload counts as dying again.
  explicit RendererRecovery(std::int64_t windowMs = kDefaultWindowMs) : windowMs_(windowMs) {}

  // abnormal: a crash or a kill, not a normal end. nowMs: a steady clock.
  Step Ended(bool abnormal, std::int64_t nowMs);

  static constexpr std::int64_t kDefaultWindowMs = 10000;

 private:
  std::int64_t windowMs_;
  std::optional<std::int64_t> reloadedAt_;
};

}  // namespace webview
