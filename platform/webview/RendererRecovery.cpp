#include "platform/webview/RendererRecovery.h"

namespace webview {

RendererRecovery::Step RendererRecovery::Ended(bool abnormal, std::int64_t nowMs) {
  if (!abnormal) return Step::Nothing;
  if (reloadedAt_ && nowMs - *reloadedAt_ < windowMs_) {
    reloadedAt_.reset();
    return Step::ShowError;
  }
  reloadedAt_ = nowMs;
  return Step::Reload;
}

}  // namespace webview
