#pragma once
// The browser view on Qt WebEngine.
#include <QPointer>

#include "platform/BrowserView.h"
#include "platform/webview/ConnectionWarmer.h"
#include "platform/webview/WebSession.h"

class QWebEngineView;

namespace webview {

class ViewPage;

class WebView : public platform::IBrowserView {
 public:
  explicit WebView(QWidget* host);
  ~WebView() override;

  void Prepare(const QByteArray& origin) override;
  platform::BrowserResult Navigate(const QByteArray& address) override;
  platform::BrowserResult GoBack() override;
  platform::BrowserResult GoForward() override;
  platform::BrowserResult Refresh() override;
  void SetResting(bool resting) override;
  QString SelectedText() override;

 private:
  void DiscardWhenHidden(int triesLeft);

  WebSession session_;  // made before the view, gone after it
  QPointer<QWebEngineView> view_;
  ConnectionWarmer warmer_;
  ViewPage* page_ = nullptr;  // owned by the view
  bool resting_ = false;
};

}  // namespace webview
