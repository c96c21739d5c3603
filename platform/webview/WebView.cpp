#include "platform/webview/WebView.h"

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include "platform/webview/EngineView.h"
#include "platform/webview/ViewPage.h"

namespace webview {
namespace {

using platform::BrowserResult;

BrowserResult Gone() {
  return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view is gone"));
}

}  // namespace

WebView::WebView(QWidget* host) : view_(new EngineView(host)), warmer_(view_) {
  page_ = new ViewPage(session_.Profile(), view_);
  view_->setPage(page_);
  if (auto* layout = host->layout()) layout->addWidget(view_);
  // Made ahead of the first lookup, it shows nothing until then.
  view_->hide();
}

WebView::~WebView() { delete view_.data(); }

void WebView::Prepare(const QByteArray& origin) { warmer_.Warm(origin); }

BrowserResult WebView::Navigate(const QByteArray& address) {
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

BrowserResult WebView::GoBack() {
  if (!view_) return Gone();
  if (!view_->history()->canGoBack()) return BrowserResult::NoEarlierPage();
  view_->back();
  return BrowserResult::Success();
}

BrowserResult WebView::GoForward() {
  if (!view_) return Gone();
  if (!view_->history()->canGoForward()) return BrowserResult::NoLaterPage();
  view_->forward();
  return BrowserResult::Success();
}

BrowserResult WebView::Refresh() {
  if (!view_) return Gone();
  page_->Reload();
  return BrowserResult::Success();
}

void WebView::SetResting(bool resting) {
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

QString WebView::SelectedText() { return view_ ? view_->selectedText() : QString(); }

void WebView::DiscardWhenHidden(int triesLeft) {
  if (!view_ || !resting_) return;
  auto* page = view_->page();
  if (page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded) return;
  if (!page->isVisible()) {
    page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    return;
  }
  if (triesLeft > 0) QTimer::singleShot(100, view_, [this, triesLeft] { DiscardWhenHidden(triesLeft - 1); });
}

}  // namespace webview
