#include "platform/qt/LazyBrowserView.h"

#include "platform/qt/EngineGraphics.h"

#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

// Each step of the preparation holds up the window for a while. It runs just
// after the latest key has been drawn, the longest time before the next one;
// every key puts it off again.
constexpr int kStepDelayMs = 10;

}  // namespace

LazyBrowserView::LazyBrowserView(QString modulePath, std::function<EngineStart()> engineStart)
    : modulePath_(std::move(modulePath)), engineStart_(std::move(engineStart)) {
  // The module's file is named to the loader only when it is loaded: naming it
  // reads the file's plugin data, which the program at rest has no use for.
  step_.setSingleShot(true);
  QObject::connect(&step_, &QTimer::timeout, [this] { PrepareStep(); });
}

LazyBrowserView::~LazyBrowserView() = default;

void LazyBrowserView::AttachHost(QWidget* host) { host_ = host; }

BrowserResult LazyBrowserView::EnsureView() {
  if (view_) return BrowserResult::Success();
  if (!host_) return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view has no window"));
  // The engine would end the whole program: say so instead, and go on without it.
  if (EngineRefusesToStart(engineStart_()))
    return BrowserResult::Failure(platform::kUnspecifiedFailure, QString::fromUtf8(EngineRefusalText()));
  if (loader_.fileName().isEmpty()) loader_.setFileName(modulePath_);
  ShareEngineGraphicsContext();
  auto* factory = qobject_cast<IBrowserViewFactory*>(loader_.instance());
  if (!factory)
    return BrowserResult::Failure(platform::kUnspecifiedFailure,
                                  QStringLiteral("The browser view could not be loaded: ") + loader_.errorString());
  view_.reset(factory->CreateView(host_));
  if (!view_) return BrowserResult::Failure(platform::kUnspecifiedFailure, QStringLiteral("The browser view could not be made"));
  return BrowserResult::Success();
}

void LazyBrowserView::Prepare(const QByteArray& origin) {
  origin_ = origin;
  step_.start(kStepDelayMs);
}

// Loads the module, then makes the view, then has it get ready for origin_
// (the engine's own start-up, the longest step): one step per turn of the
// event loop.
void LazyBrowserView::PrepareStep() {
  if (!view_ && !loader_.isLoaded()) {
    if (loader_.fileName().isEmpty()) loader_.setFileName(modulePath_);
    ShareEngineGraphicsContext();
    if (!loader_.load()) return;  // the lookup will report it
  } else if (!view_) {
    if (!EnsureView().ok) return;
  } else {
    view_->Prepare(origin_);
    return;
  }
  step_.start(kStepDelayMs);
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
