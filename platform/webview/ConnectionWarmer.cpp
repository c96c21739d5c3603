#include "platform/webview/ConnectionWarmer.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace webview {
namespace {

// The engine closes a connection left unused for about ten seconds; a user
// still typing after this long gets a fresh one.
constexpr qint64 kFreshForMs = 8000;
// The hint leaves the page while it is parsed; the page goes a little later.
constexpr int kPageLingersMs = 1000;

}  // namespace

ConnectionWarmer::ConnectionWarmer(QWebEngineView* view) : view_(view) {}

void ConnectionWarmer::Warm(const QByteArray& origin) {
  if (!view_ || origin.isEmpty()) return;
  if (origin == origin_ && since_.isValid() && !since_.hasExpired(kFreshForMs)) return;
  origin_ = origin;
  since_.start();
  // Same profile as the view: the connection lands in the pool its requests use.
  auto* page = new QWebEnginePage(view_->page()->profile(), view_);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  page->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
  QObject::connect(page, &QWebEnginePage::loadFinished, page,
                   [page] { QTimer::singleShot(kPageLingersMs, page, &QObject::deleteLater); });
  const QString host = QString::fromLatin1(origin);
  // The page counts as the service's own, so the connection is one its pages
  // may use; the icon link keeps the engine from asking for /favicon.ico.
  // The name hint too: an engine that does not connect ahead may still look the name up.
  page->setHtml(QStringLiteral("<!doctype html><link rel=\"icon\" href=\"data:,\">"
                               "<link rel=\"dns-prefetch\" href=\"%1\"><link rel=\"preconnect\" href=\"%1\">")
                    .arg(host.toHtmlEscaped()),
                QUrl(host + QLatin1Char('/')));
}

void ConnectionWarmer::Fetching(const QUrl& url) {
  origin_ = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
  since_.start();
}

}  // namespace webview
