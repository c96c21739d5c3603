#include "lookup/LookupAddress.h"

namespace lookup {
namespace {

// Rows are stored whole and used as they stand: their irregularities are
// what the services have always received.
const char* const kFirstServiceRows[5][3] = {
    {"/?searchLoc=-1&searchLocRelinked=-1&lp=ende&search=%s&lang=de&searchLoc=1&searchLocRelinked=1&search=",
     "/?searchLoc=1&searchLocRelinked=1&lp=ende&search=%s&lang=de&searchLoc=1&searchLocRelinked=1&search=",
     "/?search=%s"},
    {"/?searchLoc=-1&searchLocRelinked=-1&lp=frde&search=%s&lang=fr&searchLoc=-1&searchLocRelinked=1&search=",
     "/?searchLoc=1&searchLocRelinked=1&lp=frde&search=%s&lang=fr&searchLoc=-1&searchLocRelinked=1&search=",
     "/?lang=fr&lp=frde&search=%s"},
    {"/esde?searchLoc=-1&searchLocRelinked=-1&lp=esde&search=%s&lp=esde&lang=de&searchLocRelinked=1&search=",
     "/esde?searchLoc=1&searchLocRelinked=1&lp=esde&search=%s&lp=esde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
     "/esde?lang=de&lp=esde&search=%s"},
    {"/itde?searchLoc=-1&searchLocRelinked=-1&lp=itde&search=%s&lp=itde&lang=de&searchLocRelinked=1&search=",
     "/itde?searchLoc=1&searchLocRelinked=1&lp=itde&search=%s&lp=itde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
     "/itde?lang=de&lp=itde&search=%s"},
    {"/chde?searchLoc=-1&searchLocRelinked=-1&lp=chde&search=%s&lp=chde&lang=de&searchLocRelinked=1&search=",
     "/chde?searchLoc=1&searchLocRelinked=1&lp=chde&search=%s&lp=chde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
     "/chde?lang=de&lp=chde&search=%s"},
};

const char* const kSecondServiceRows[3] = {
    "/search?direction=de-en&query=%s",
    "/search?direction=de-en&query=%s",
    "/search?direction=auto&query=%s",
};

bool InRange(int value, int count) { return value >= 0 && value < count; }

// The path-and-query template for a request, or nullptr when the table has
// no row for it. Service 1 ignores the language pair.
const char* LookupTemplate(int service, int languagePair, int direction) {
  if (!InRange(direction, 3)) return nullptr;
  if (service == 0)
    return InRange(languagePair, 5) ? kFirstServiceRows[languagePair][direction] : nullptr;
  if (service == 1) return kSecondServiceRows[direction];
  return nullptr;
}

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, so that
// "&", "#", "+" or "%" in the text stay part of the looked-up word.
std::string PercentEncode(const std::string& utf8Text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8Text.size() * 3);
  for (unsigned char c : utf8Text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string ServiceOrigin(int service) {
  if (service != 0 && service != 1) return {};
  return std::string(kScheme) + "://" + (service == 0 ? kFirstServiceHost : kSecondServiceHost);
}

std::string BuildLookupAddress(int service, int languagePair, int direction,
                               const std::string& utf8Text) {
  const char* row = LookupTemplate(service, languagePair, direction);
  if (!row) return {};
  const std::string pathAndQuery(row);
  // The text is an argument, never a template: only the row's own "%s" is replaced.
  const auto at = pathAndQuery.find("%s");
  std::string address = ServiceOrigin(service);
  address += pathAndQuery.substr(0, at);
  address += PercentEncode(utf8Text);
  address += pathAndQuery.substr(at + 2);
  return address;
}

}  // namespace lookup
