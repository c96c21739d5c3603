#include "lookup/StrToInt.h"

#include <stdexcept>

namespace lookup {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  bool hex = false;
  if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
    hex = true;
    ++at;
  } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    hex = true;
    at += 2;
  }
  if (at == text.size()) return std::nullopt;  // no digits

  std::uint64_t value = 0;
  int significant = 0;
  for (; at < text.size(); ++at) {
    const int digit = hex ? HexDigit(text[at]) : (text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : -1);
    if (digit < 0) return std::nullopt;  // anything after the digits, a blank included
    if (hex) {
      if (value != 0 || digit != 0) ++significant;
      if (significant > 8) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    } else {
      value = value * 10 + static_cast<unsigned>(digit);
      if (value > 2147483648ull) return std::nullopt;
    }
  }
  if (hex) {
    // Above 7FFFFFFF the same 32 bits are meant; the sign then negates.
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (!negative && value > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

std::int32_t StrToInt(const std::string& text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw std::runtime_error("'" + text + "' is not a valid integer value");
}

}  // namespace lookup
