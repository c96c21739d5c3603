// The browser view on Qt WebEngine, built as a module of its own so that the
// program pays for the engine only once the first page is asked for.
#include <QDir>
#include <QLockFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

#include "platform/BrowserView.h"
#include "platform/webview/ConnectionWarmer.h"
#include "platform/webview/EngineView.h"
#include "platform/webview/ViewPage.h"

namespace {

using platform::BrowserResult;

// The web session that lasts across starts: cookies and site storage under
// $XDG_DATA_HOME/quorvel, the HTTP cache under $XDG_CACHE_HOME/quorvel. One
// running copy holds it; another runs off the record rather than share the
// engine's files.
class WebSession {
 public:
  WebSession() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorvel";
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/quorvel";
    QDir().mkpath(data);
    lock_ = std::make_unique<QLockFile>(data + "/web.lock");
    lock_->setStaleLockTime(0);  // a crashed copy's lock is found by its process, not its age
    if (!lock_->tryLock(0)) {
      profile_ = new QWebEngineProfile();  // off the record: nothing written anywhere
      return;
    }
    profile_ = new QWebEngineProfile(QStringLiteral("quorvel"));
    profile_->setPersistentStoragePath(data + "/web");
    profile_->setCachePath(cache + "/web");
    profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  }
  // Pages go before their profile.
  ~WebSession() { delete profile_; }

  QWebEngineProfile* Profile() const { return profile_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  QWebEngineProfile* profile_ = nullptr;
};

class WebView : public platform::IBrowserView {
 public:
  explicit WebView(QWidget* host) : view_(new webview::EngineView(host)), warmer_(view_) {
    page_ = new webview::ViewPage(session_.Profile(), view_);
    view_->setPage(page_);
    if (auto* layout = host->layout()) layout->addWidget(view_);
    // Made ahead of the first lookup, it shows nothing until then.
    view_->hide();
  }
  ~WebView() override { delete view_.data(); }

  void Prepare(const QByteArray& origin) override { warmer_.Warm(origin); }

  BrowserResult Navigate(const QByteArray& address) override {
    if (!view_) return Gone();
    view_->show();
    // A page asked for while resting is wanted: letting it go on the way
    // would only fetch it, or the old one, again at waking.
    resting_ = false;
    if (address.isEmpty()) {
      page_->Open(QUrl(QStringLiteral("about:blank")));
      return BrowserResult::Success();
    }
    // The address arrives encoded; strict parsing keeps it byte for byte.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid()) return BrowserResult::Failure(platform::kInvalidArgument, url.errorString());
    warmer_.Fetching(url);
    page_->Open(url);
    return BrowserResult::Success();
  }

  BrowserResult GoBack() override {
    if (!view_) return Gone();
    if (!view_->history()->canGoBack())
      return BrowserResult::NoEarlierPage();
    view_->back();
    return BrowserResult::Success();
  }

  BrowserResult GoForward() override {
    if (!view_) return Gone();
    if (!view_->history()->canGoForward())
      return BrowserResult::NoLaterPage();
    view_->forward();
    return BrowserResult::Success();
  }

  BrowserResult Refresh() override {
    if (!view_) return Gone();
    page_->Reload();
    return BrowserResult::Success();
  }

  void SetResting(bool resting) override {
    resting_ = resting;
    if (!view_ || view_->isHidden()) return;  // no page yet
    auto* page = view_->page();
    if (!resting) {
      if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
      return;
    }
    // The engine lets a page go only once it knows the page is hidden,
    // which it learns a moment after the window was.
    DiscardWhenHidden(20);
  }

  QString SelectedText() override { return view_ ? view_->selectedText() : QString(); }

 private:
  void DiscardWhenHidden(int triesLeft) {
    if (!view_ || !resting_) return;
    auto* page = view_->page();
    if (page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded) return;
    if (!page->isVisible()) {
      page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
      return;
    }
    if (triesLeft > 0)
      QTimer::singleShot(100, view_, [this, triesLeft] { DiscardWhenHidden(triesLeft - 1); });
  }

  static BrowserResult Gone() {
    return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view is gone"));
  }

  WebSession session_;  // made before the view, gone after it
  QPointer<QWebEngineView> view_;
  platform::ConnectionWarmer warmer_;
  webview::ViewPage* page_ = nullptr;  // owned by the view
  bool resting_ = false;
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
