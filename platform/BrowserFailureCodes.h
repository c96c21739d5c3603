#pragma once
// The result codes the browser view reports, in the usual 32-bit form.
#include <cstdint>

namespace platform {

constexpr std::uint32_t kUnspecifiedFailure = 0x80004005u;
constexpr std::uint32_t kInvalidArgument = 0x80070057u;

}  // namespace platform
