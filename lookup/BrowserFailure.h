#pragma once
// The message of a failed browser operation.
#include <cstdint>
#include <string>

namespace lookup {

// The view's own description with trailing blanks, control characters and
// full stops removed; failing that the system text trimmed alike; failing
// that "OLE error XXXXXXXX".
std::string BrowserFailureMessage(const std::string& description, std::uint32_t code);

}  // namespace lookup
