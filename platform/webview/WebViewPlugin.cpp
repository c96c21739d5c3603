// The browser view on Qt WebEngine, built as a module of its own so that the
// program pays for the engine only once the first page is asked for.
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include "lookup/BrowserFailure.h"
#include "platform/BrowserView.h"

namespace {

using platform::BrowserResult;

class WebView : public platform::IBrowserView {
 public:
  explicit WebView(QWidget* host) : view_(new QWebEngineView(host)) {
    if (auto* layout = host->layout()) layout->addWidget(view_);
    view_->show();
  }

  BrowserResult Navigate(const QByteArray& address) override {
    if (!view_) return Gone();
    if (address.isEmpty()) {
      view_->setUrl(QUrl(QStringLiteral("about:blank")));
      return BrowserResult::Success();
    }
    // The address arrives encoded; strict parsing keeps it byte for byte.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid()) return BrowserResult::Failure(lookup::kInvalidArgument, url.errorString());
    view_->setUrl(url);
    return BrowserResult::Success();
  }

  BrowserResult GoBack() override {
    if (!view_) return Gone();
    if (!view_->history()->canGoBack())
      return BrowserResult::Failure(lookup::kUnspecifiedFailure, QStringLiteral("There is no earlier page"));
    view_->back();
    return BrowserResult::Success();
  }

  BrowserResult GoForward() override {
    if (!view_) return Gone();
    if (!view_->history()->canGoForward())
      return BrowserResult::Failure(lookup::kUnspecifiedFailure, QStringLiteral("There is no later page"));
    view_->forward();
    return BrowserResult::Success();
  }

  BrowserResult Refresh() override {
    if (!view_) return Gone();
    view_->reload();
    return BrowserResult::Success();
  }

  void SetResting(bool resting) override {
    if (!view_) return;
    // A hidden page may be discarded; the engine brings it back from its cache when shown.
    auto* page = view_->page();
    if (resting && page->lifecycleState() != QWebEnginePage::LifecycleState::Discarded &&
        page->recommendedState() == QWebEnginePage::LifecycleState::Discarded)
      page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    else if (!resting && page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
      page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  }

 private:
  static BrowserResult Gone() {
    return BrowserResult::Failure(lookup::kUnspecifiedFailure, QStringLiteral("The browser view is gone"));
  }

  QPointer<QWebEngineView> view_;
};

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

}  // namespace

#include "WebViewPlugin.moc"
