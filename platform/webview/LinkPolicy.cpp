#include "platform/webview/LinkPolicy.h"

namespace webview {
namespace {

constexpr std::size_t kShownAddressLength = 300;

}  // namespace

LinkAction ActionForLink(const std::string& scheme, bool userClick) {
  // Schemes the engine shows itself; data: is also how the view's own pages come.
  for (const char* shown : {"http", "https", "about", "data", "blob"})
    if (scheme == shown) return LinkAction::Show;
  return userClick ? LinkAction::Ask : LinkAction::Refuse;
}

std::string OutsideQuestion(const std::string& address) {
  std::string shown = address;
  if (shown.size() > kShownAddressLength) {
    // Cut at a character boundary: continuation bytes of UTF-8 are 10xxxxxx.
    std::size_t cut = kShownAddressLength;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  return "The page asks to open this address with another program:\n\n" + shown + "\n\nOpen it?";
}

}  // namespace webview
