#include "platform/webview/ViewPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/webview/LinkPolicy.h"

namespace webview {
namespace {

const char* const kErrorPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Page stopped</title>"
    "<style>body{font-family:sans-serif;margin:2em;color:#333}</style></head><body>"
    "<h3>The page stopped working.</h3>"
    "<p>Look the word up again, or press Refresh to load the page once more.</p>"
    "</body></html>";

}  // namespace

ViewPage::ViewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  clock_.start();
  // Pop-ups a script opens without a click stay blocked by the engine; those
  // the user asked for come to NewWindowRequested.
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // Other programs' addresses reach acceptNavigationRequest only from a click.
  settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  connect(this, &QWebEnginePage::newWindowRequested, this, &ViewPage::NewWindowRequested);
  connect(this, &QWebEnginePage::renderProcessTerminated, this,
          [this](RenderProcessTerminationStatus status, int) { RendererEnded(status); });
}

void ViewPage::Open(const QUrl& url) {
  failedUrl_.clear();
  if (lifecycleState() == LifecycleState::Discarded) {
    // Waking a page it let go makes the engine load the old page again; with
    // a new address at hand that fetch is refused.
    resuming_ = true;
    setLifecycleState(LifecycleState::Active);
    resuming_ = false;
  }
  setUrl(url);
}

void ViewPage::Reload() {
  if (failedUrl_.isValid()) {
    Open(QUrl(failedUrl_));  // a copy: Open clears the member
    return;
  }
  triggerAction(QWebEnginePage::Reload);
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (resuming_ && isMainFrame) return false;
  switch (ActionForLink(url.scheme().toLower().toStdString(), isMainFrame && type == NavigationTypeLinkClicked)) {
    case LinkAction::Show:
      return true;
    case LinkAction::Ask:
      AskToOpenOutside(url);
      return false;
    case LinkAction::Refuse:
      return false;
  }
  return false;
}

// A page's dialogs are dropped: one in a loop would otherwise hold every
// window of the program, Close included.
void ViewPage::javaScriptAlert(const QUrl&, const QString&) {}

bool ViewPage::javaScriptConfirm(const QUrl&, const QString& message) {
  // The engine asks the same way whether a page may be left; it always may.
  static const QString leaving = QCoreApplication::translate(
      "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
  return message == leaving;
}

bool ViewPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

// The view has no windows besides itself: a link the user opens in a new
// window opens here.
void ViewPage::NewWindowRequested(QWebEngineNewWindowRequest& request) {
  if (!request.isUserInitiated()) return;
  const QUrl url = request.requestedUrl();
  switch (ActionForLink(url.scheme().toLower().toStdString(), true)) {
    // Not from inside the engine's own call.
    case LinkAction::Show: QTimer::singleShot(0, this, [this, url] { Open(url); }); break;
    case LinkAction::Ask: AskToOpenOutside(url); break;
    case LinkAction::Refuse: break;
  }
}

void ViewPage::RendererEnded(RenderProcessTerminationStatus status) {
  // A page let go on purpose ends its renderer too.
  if (lifecycleState() != LifecycleState::Active) return;
  switch (recovery_.Ended(status != NormalTerminationStatus, clock_.elapsed())) {
    case RendererRecovery::Step::Nothing:
      break;
    case RendererRecovery::Step::Reload:
      QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::Reload); });
      break;
    case RendererRecovery::Step::ShowError: {
      const QUrl failed = url();
      QTimer::singleShot(0, this, [this, failed] {
        setHtml(QString::fromUtf8(kErrorPage));
        if (failed.isValid() && failed.scheme() != QLatin1String("data")) failedUrl_ = failed;
      });
      break;
    }
  }
}

void ViewPage::AskToOpenOutside(const QUrl& url) {
  if (question_) return;  // one question at a time, however often the page asks
  QWidget* owner = nullptr;
  if (auto* view = QWebEngineView::forPage(this)) owner = view->window();
  question_ = new QMessageBox(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                              QString::fromStdString(OutsideQuestion(url.toString(QUrl::FullyEncoded).toStdString())),
                              QMessageBox::Open | QMessageBox::Cancel, owner);
  question_->button(QMessageBox::Open)->setText(QStringLiteral("&Open"));
  question_->button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
  question_->setDefaultButton(QMessageBox::Cancel);
  if (owner) question_->setFont(owner->font());
  question_->setAttribute(Qt::WA_DeleteOnClose);
  connect(question_, &QMessageBox::finished, this, [url](int result) {
    if (result == QMessageBox::Open) QDesktopServices::openUrl(url);
  });
  question_->open();
}

}  // namespace webview
