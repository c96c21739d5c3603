#pragma once
// The message of a failed browser operation.
#include <cstdint>
#include <string>

namespace lookup {

// The result codes the browser view reports, in the usual 32-bit form.
constexpr std::uint32_t kUnspecifiedFailure = 0x80004005u;
constexpr std::uint32_t kInvalidArgument = 0x80070057u;

// The system's text for a result code, "" for a code it does not know.
std::string SystemTextFor(std::uint32_t code);

// The view's own description with trailing blanks, control characters and
// full stops removed; failing that the system text trimmed alike; failing
// that "OLE error XXXXXXXX".
std::string BrowserFailureMessage(const std::string& description, std::uint32_t code);

}  // namespace lookup
