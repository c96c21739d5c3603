#pragma once
// The table of lookup addresses: one literal template per service, language
// pair and direction, and the one substitution of the text into it.
#include <string>

namespace lookup {

constexpr const char* kFirstServiceHost = "dict.leo.org";
constexpr const char* kSecondServiceHost = "www.linguee.de";
constexpr const char* kScheme = "https";

// Scheme and host of a service's lookups ("https://dict.leo.org"), or ""
// for any service but 0 and 1.
std::string ServiceOrigin(int service);

// The full lookup address for a UTF-8 text, or "" when there is no row.
std::string BuildLookupAddress(int service, int languagePair, int direction,
                               const std::string& utf8Text);

}  // namespace lookup
