#pragma once
// The embedded web view as the window sees it. No web-engine type appears
// here: the engine lives in a module that is loaded at the first navigation.
#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <cstdint>

#include "platform/BrowserFailureCodes.h"

class QWidget;

namespace platform {

struct BrowserResult {
  bool ok = true;
  QString description;     // the view's own words for a failure, may be empty
  std::uint32_t code = 0;  // a 32-bit failure code, 0 on success

  static BrowserResult Success() { return {}; }
  static BrowserResult Failure(std::uint32_t code, const QString& description = {}) {
    return {false, description, code};
  }
  // Back or Forward with nowhere to go.
  static BrowserResult NoEarlierPage() { return Failure(kUnspecifiedFailure, QStringLiteral("There is no earlier page")); }
  static BrowserResult NoLaterPage() { return Failure(kUnspecifiedFailure, QStringLiteral("There is no later page")); }
};

class IBrowserView {
 public:
  virtual ~IBrowserView() = default;
  // The widget the view fills once it exists.
  virtual void AttachHost(QWidget* host) { (void)host; }
  // Starts loading the already encoded address and returns at once; an
  // empty address shows an empty page.
  virtual BrowserResult Navigate(const QByteArray& address) = 0;
  virtual BrowserResult GoBack() = 0;
  virtual BrowserResult GoForward() = 0;
  virtual BrowserResult Refresh() = 0;
  // A lookup at origin ("https://host", or empty when no service is chosen)
  // is likely soon: get ready for it, the engine and a connection to origin,
  // without fetching any page. Returns at once; may be called often.
  virtual void Prepare(const QByteArray& origin) { (void)origin; }
  // The window is hidden for a long time (true) or shown again (false):
  // the view may drop its page meanwhile and bring it back after.
  virtual void SetResting(bool resting) { (void)resting; }
  // The text selected in the page, "" when nothing is (or no page is there).
  virtual QString SelectedText() { return {}; }
};

// Implemented by the web-engine module.
class IBrowserViewFactory {
 public:
  virtual ~IBrowserViewFactory() = default;
  // A view that fills host and follows its size.
  virtual IBrowserView* CreateView(QWidget* host) = 0;
};

}  // namespace platform

#define QuorvelBrowserViewFactory_iid "org.quorvel.BrowserViewFactory/1"
Q_DECLARE_INTERFACE(platform::IBrowserViewFactory, QuorvelBrowserViewFactory_iid)
