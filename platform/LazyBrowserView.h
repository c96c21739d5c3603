#pragma once
// The real browser view: the web-engine module is loaded, and the view made,
// only when the first page is asked for.
#include <QString>
#include <memory>

#include "platform/BrowserView.h"

namespace platform {

class LazyBrowserView : public IBrowserView {
 public:
  // modulePath: the web-engine module beside the program.
  explicit LazyBrowserView(QString modulePath);
  ~LazyBrowserView() override;

  void AttachHost(QWidget* host) override;
  BrowserResult Navigate(const QByteArray& address) override;
  BrowserResult GoBack() override;
  BrowserResult GoForward() override;
  BrowserResult Refresh() override;
  void SetResting(bool resting) override;
  QString SelectedText() override;

 private:
  BrowserResult EnsureView();

  QString modulePath_;
  QWidget* host_ = nullptr;
  std::unique_ptr<IBrowserView> view_;
};

}  // namespace platform
