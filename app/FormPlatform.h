#pragma once
// What the main window reaches of the desktop, handed in so that tests can
// put recording fakes in place of the real parts.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

#include "hotkey/HotKeyFileLocation.h"

namespace platform {
class IBrowserView;
class IFrameExtents;
class IGlobalHotKeys;
class IMessageBoxes;
class ISelectionSource;
class ITrayIcon;
}  // namespace platform

struct FormPlatform {
  platform::IBrowserView* browser = nullptr;
  platform::IMessageBoxes* boxes = nullptr;
  platform::IGlobalHotKeys* hotkeys = nullptr;
  platform::ITrayIcon* tray = nullptr;
  platform::ISelectionSource* selection = nullptr;
  bool minimizeSeen = true;  // the desktop tells a window it is minimized (see IDesktop)
  platform::IFrameExtents* frames = nullptr;  // none: the frame is learnt once shown
  // Where set, what it takes beyond show, raise and activate to put the
  // shown window in front with the focus (see IDesktop).
  std::function<void(QWidget* window)> bringToFront;
  QStringList arguments;     // the program's own arguments, without its name
  QString executableDir;     // where hotkey.txt lives, unless hotKeyLocation says otherwise
  hotkey::HotKeyFileLocation hotKeyLocation;  // unset: beside the executable
  QString applicationTitle;  // caption of the simple and the error box
  std::function<void()> terminate;  // ends the program's event loop
};
