#pragma once
// The tray component: minimizing the main window moves it into the
// notification area, and a click on the icon brings it back.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/TrayIcon.h"

class QWidget;

class TCoolTrayIcon : public QObject {
  Q_OBJECT

 public:
  // minimizeSeen: whether the desktop tells a window it is minimized. Where
  // it does not, the icon stays while the program runs and a click on it
  // hides the shown and active window into the tray, or brings it back.
  TCoolTrayIcon(platform::ITrayIcon& host, QWidget* mainForm, const QIcon& icon, bool minimizeSeen = true);
  ~TCoolTrayIcon() override;  // removes the icon

  // The show-main-window operation: out of the tray or minimized state,
  // visible, and the active window.
  void ShowMainWindow();

  bool IconVisible() const { return iconVisible_; }

  std::function<void()> OnClick;
  // The main window went into the tray (true) or came back (false).
  std::function<void(bool inTray)> OnTrayStateChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MinimizeMainWindowToTray();
  void Clicked();
  void HideIntoTray();
  void HostChanged();

  platform::ITrayIcon& host_;
  QPointer<QWidget> mainForm_;
  QIcon icon_;
  bool minimizeSeen_;
  bool iconVisible_ = false;
  bool inTray_ = false;
  bool leftOutOfTray_ = false;  // minimized in the taskbar when the tray went away
};
