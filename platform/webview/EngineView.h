#pragma once
// The engine's view widget, which passes the focus on to the next control
// only while it holds the focus itself.
#include <QWebEngineView>

namespace webview {

class EngineView : public QWebEngineView {
  Q_OBJECT

 public:
  using QWebEngineView::QWebEngineView;

 protected:
  bool focusNextPrevChild(bool next) override;
};

}  // namespace webview
