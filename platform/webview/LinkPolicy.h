#pragma once
// Where a page may take the view: pages of the web are shown in it; an address
// for another program (mailto:, a custom scheme) starts nothing by itself.
#include <string>

namespace webview {

enum class LinkAction {
  Show,    // load it in the view
  Ask,     // ask the user whether another program may open it
  Refuse,  // do nothing
};

// scheme: lower case, as QUrl gives it. userClick: the navigation comes from
// a click on a link in the page's main frame.
LinkAction ActionForLink(const std::string& scheme, bool userClick);

// The question put to the user for an address another program would open;
// it names the address, cut short when very long.
std::string OutsideQuestion(const std::string& address);

}  // namespace webview
