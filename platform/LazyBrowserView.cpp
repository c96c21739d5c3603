#include "platform/LazyBrowserView.h"

#include <QPluginLoader>
#include <QWidget>


namespace platform {

LazyBrowserView::LazyBrowserView(QString modulePath) : modulePath_(std::move(modulePath)) {}

LazyBrowserView::~LazyBrowserView() = default;

void LazyBrowserView::AttachHost(QWidget* host) { host_ = host; }

BrowserResult LazyBrowserView::EnsureView() {
  if (view_) return BrowserResult::Success();
  if (!host_) return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view has no window"));
  QPluginLoader loader(modulePath_);
  auto* factory = qobject_cast<IBrowserViewFactory*>(loader.instance());
  if (!factory)
    return BrowserResult::Failure(platform::kUnspecifiedFailure,
                                  QStringLiteral("The browser view could not be loaded: ") + loader.errorString());
  view_.reset(factory->CreateView(host_));
  if (!view_) return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view could not be made"));
  return BrowserResult::Success();
}

BrowserResult LazyBrowserView::Navigate(const QByteArray& address) {
  const BrowserResult ready = EnsureView();
  return ready.ok ? view_->Navigate(address) : ready;
}

BrowserResult LazyBrowserView::GoBack() {
  if (!view_) return BrowserResult::NoEarlierPage();
  return view_->GoBack();
}

BrowserResult LazyBrowserView::GoForward() {
  if (!view_) return BrowserResult::NoLaterPage();
  return view_->GoForward();
}

BrowserResult LazyBrowserView::Refresh() {
  return view_ ? view_->Refresh() : BrowserResult::Success();
}

void LazyBrowserView::SetResting(bool resting) {
  if (view_) view_->SetResting(resting);
}

QString LazyBrowserView::SelectedText() { return view_ ? view_->SelectedText() : QString(); }

}  // namespace platform
