#include "tray/CoolTrayIcon.h"

#include <QEvent>
#include <QWidget>

TCoolTrayIcon::TCoolTrayIcon(platform::ITrayIcon& host, QWidget* mainForm, const QIcon& icon, bool minimizeSeen)
    : host_(host), mainForm_(mainForm), icon_(icon), minimizeSeen_(minimizeSeen) {
  host_.onLeftClick = [this] { Clicked(); };
  host_.onHostChanged = [this] { HostChanged(); };
  if (mainForm_) mainForm_->installEventFilter(this);
  // No minimize to wait for: the icon is the way into the tray.
  if (!minimizeSeen_ && host_.HostAvailable()) {
    iconVisible_ = true;
    host_.Show(icon_);
  }
}

void TCoolTrayIcon::Clicked() {
  if (!minimizeSeen_ && mainForm_ && mainForm_->isVisible() && mainForm_->isActiveWindow()) {
    HideIntoTray();
    return;
  }
  if (OnClick) OnClick();
}

TCoolTrayIcon::~TCoolTrayIcon() {
  host_.onLeftClick = nullptr;
  host_.onHostChanged = nullptr;
  if (mainForm_) mainForm_->removeEventFilter(this);
  if (iconVisible_) host_.Remove();
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  // Restored and used again: the next minimize may go into the tray. (Not on
  // any state change: the desktop echoes the states set on the way out.)
  if (watched == mainForm_ && event->type() == QEvent::WindowActivate) leftOutOfTray_ = false;
  if (watched == mainForm_ && event->type() == QEvent::WindowStateChange &&
      mainForm_->isMinimized()) {
    // Hiding inside the state change confuses some window managers: do it
    // once the change is through, if the window is still minimized then.
    QMetaObject::invokeMethod(this, &TCoolTrayIcon::MinimizeMainWindowToTray, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void TCoolTrayIcon::MinimizeMainWindowToTray() {
  if (!mainForm_ || !mainForm_->isMinimized() || !mainForm_->isVisible()) return;
  // Without a notification area a hidden window could not be brought back
  // but by the hotkey: leave it an ordinary minimized window then.
  if (!host_.HostAvailable() || leftOutOfTray_) return;
  mainForm_->hide();
  iconVisible_ = true;
  host_.Show(icon_);
  inTray_ = true;
  if (OnTrayStateChanged) OnTrayStateChanged(true);
}

void TCoolTrayIcon::HideIntoTray() {
  mainForm_->hide();
  inTray_ = true;
  if (OnTrayStateChanged) OnTrayStateChanged(true);
}

// With the notification area gone, a window in it could be reached only by
// the hotkey: it becomes an ordinary minimized window in the taskbar. A tray
// that comes back shows the icon again and changes nothing else.
void TCoolTrayIcon::HostChanged() {
  if (!inTray_ || !mainForm_ || host_.HostAvailable()) return;
  inTray_ = false;
  if (OnTrayStateChanged) OnTrayStateChanged(false);
  // Mapped first and then minimized, as a user would: a window manager may
  // map a window asking to start minimized as a normal one. Shown without a
  // claim to the focus, which would restore it.
  const bool withoutActivating = mainForm_->testAttribute(Qt::WA_ShowWithoutActivating);
  mainForm_->setAttribute(Qt::WA_ShowWithoutActivating, true);
  mainForm_->setWindowState(mainForm_->windowState() & ~Qt::WindowMinimized);
  mainForm_->show();
  mainForm_->showMinimized();
  mainForm_->setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
  // A tray that comes back changes nothing: this minimize stays where it is.
  leftOutOfTray_ = true;
}

void TCoolTrayIcon::ShowMainWindow() {
  if (!mainForm_) return;
  // Clear the minimized state before showing, or the window comes back minimized.
  mainForm_->setWindowState(mainForm_->windowState() & ~Qt::WindowMinimized);
  if (inTray_) {
    inTray_ = false;
    if (OnTrayStateChanged) OnTrayStateChanged(false);
  }
  mainForm_->show();
  mainForm_->raise();
  mainForm_->activateWindow();
}
