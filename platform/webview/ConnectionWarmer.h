#pragma once
// Opens a connection to a service's host ahead of the first request there,
// with the engine's own preconnect hint: a tiny page of the view's profile,
// never shown, that fetches nothing.
#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>

class QUrl;
class QWebEngineView;

namespace webview {

class ConnectionWarmer {
 public:
  explicit ConnectionWarmer(QWebEngineView* view);

  // Asks for a connection to origin ("https://host") unless one was asked
  // for, or a page fetched from there, a moment ago.
  void Warm(const QByteArray& origin);
  // A page is being fetched from url: its connection is being opened anyway.
  void Fetching(const QUrl& url);

 private:
  QPointer<QWebEngineView> view_;
  QByteArray origin_;
  QElapsedTimer since_;
};

}  // namespace webview
