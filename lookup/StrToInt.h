#pragma once
// Text to a signed 32-bit integer, as the command line's service number is read.
#include <cstdint>
#include <optional>
#include <string>

namespace lookup {

// Leading blanks, one optional sign, then decimal digits in range or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" (at most 8
// significant digits, taken as 32 bits); nothing may follow.
std::optional<std::int32_t> TryStrToInt(const std::string& text);

// As TryStrToInt; throws std::runtime_error "'text' is not a valid integer value" on failure.
std::int32_t StrToInt(const std::string& text);

}  // namespace lookup
