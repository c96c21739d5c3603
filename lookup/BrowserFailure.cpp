#include "lookup/BrowserFailure.h"

#include <cstdio>

#include "platform/BrowserFailureCodes.h"

namespace lookup {
namespace {

using platform::kInvalidArgument;
using platform::kUnspecifiedFailure;

// The system's text for a result code, "" for a code it does not know.
std::string SystemTextFor(std::uint32_t code) {
  switch (code) {
    case kUnspecifiedFailure: return "Unspecified error\r\n";
    case kInvalidArgument: return "The parameter is incorrect.\r\n";
    default: return {};
  }
}

std::string TrimTail(std::string text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

}  // namespace

std::string BrowserFailureMessage(const std::string& description, std::uint32_t code) {
  std::string message = TrimTail(description);
  if (message.empty()) message = TrimTail(SystemTextFor(code));
  if (message.empty()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %.8X", static_cast<unsigned>(code));
    message = buffer;
  }
  return message;
}

}  // namespace lookup
