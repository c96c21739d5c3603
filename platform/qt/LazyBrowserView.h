#pragma once
// The real browser view: the web-engine module is loaded, and the view made,
// when the first page is asked for, or earlier, bit by bit, once a lookup is
// in sight (Prepare).
#include <QByteArray>
#include <QPluginLoader>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/BrowserView.h"
#include "platform/qt/EngineStart.h"

namespace platform {

class LazyBrowserView : public IBrowserView {
 public:
  // modulePath: the web-engine module beside the program. engineStart: the
  // conditions the engine would start under.
  explicit LazyBrowserView(QString modulePath, std::function<EngineStart()> engineStart = &EngineStart::Current);
  ~LazyBrowserView() override;

  void AttachHost(QWidget* host) override;
  BrowserResult Navigate(const QByteArray& address) override;
  BrowserResult GoBack() override;
  BrowserResult GoForward() override;
  BrowserResult Refresh() override;
  void SetResting(bool resting) override;
  QString SelectedText() override;
  void Prepare(const QByteArray& origin) override;

 private:
  BrowserResult EnsureView();
  void PrepareStep();

  QString modulePath_;
  QPluginLoader loader_;
  std::function<EngineStart()> engineStart_;
  QWidget* host_ = nullptr;
  std::unique_ptr<IBrowserView> view_;
  QByteArray origin_;  // where the coming lookup most likely goes
  QTimer step_;        // the next step of the preparation
};

}  // namespace platform
