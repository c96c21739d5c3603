#pragma once
// The web session that lasts across starts: cookies and site storage under
// $XDG_DATA_HOME/quorvel, the HTTP cache under $XDG_CACHE_HOME/quorvel. One
// running copy holds it; another runs off the record rather than share the
// engine's files.
#include <memory>

class QLockFile;
class QWebEngineProfile;

namespace webview {

class WebSession {
 public:
  WebSession();
  // Pages go before their profile.
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  QWebEngineProfile* Profile() const { return profile_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  QWebEngineProfile* profile_ = nullptr;
};

}  // namespace webview
