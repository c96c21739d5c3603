#pragma once
// The page of the browser view, with the rules a page of the web must live
// by here: its dialogs never hold the program, it starts no other program
// without the user's yes, it opens no windows of its own, and a renderer that
// dies is brought back.
#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include "platform/webview/RendererRecovery.h"

class QMessageBox;
class QWebEngineNewWindowRequest;

namespace webview {

class ViewPage : public QWebEnginePage {
  Q_OBJECT

 public:
  ViewPage(QWebEngineProfile* profile, QObject* parent);

  // Loads url. A page let go while the window rested is not fetched again on
  // the way to the new one.
  void Open(const QUrl& url);
  // Loads the page again; after the error page, the page that failed.
  void Reload();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;

 private:
  void NewWindowRequested(QWebEngineNewWindowRequest& request);
  void RendererEnded(RenderProcessTerminationStatus status);
  void AskToOpenOutside(const QUrl& url);

  RendererRecovery recovery_;
  QElapsedTimer clock_;
  QUrl failedUrl_;  // the page the error page stands for
  QPointer<QMessageBox> question_;
  bool resuming_ = false;
};

}  // namespace webview
