// The web-engine module's entry: Qt's plugin loader finds this factory, so
// that the program pays for the engine only once the first page is asked for.
#include <QLoggingCategory>
#include <QObject>
#include <QQuickWindow>

#include "platform/BrowserView.h"
#include "platform/webview/WebView.h"

namespace webview {

class WebViewFactory : public QObject, public platform::IBrowserViewFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QuorvelBrowserViewFactory_iid)
  Q_INTERFACES(platform::IBrowserViewFactory)

 public:
  platform::IBrowserView* CreateView(QWidget* host) override {
    static const bool prepared = [] {
      // Loaded from a module, the engine's context logging crashes the first view.
      QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
      // Software scene graph: less memory per page, faster first page, and no
      // replacement of the window's native handle.
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      return true;
    }();
    (void)prepared;
    return new WebView(host);
  }
};

}  // namespace webview

#include "WebViewFactory.moc"
