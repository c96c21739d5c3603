#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/AppText.h"
#include "app/Centering.h"
#include "app/Unit1.h"
#include "hotkey/LookupRequestChannel.h"
#include "platform/DesktopFactory.h"
#include "platform/LazyBrowserView.h"
#include "platform/MessageBoxes.h"
#include "platform/QtTrayIcon.h"
#include "tray/CoolTrayIcon.h"

namespace {
constexpr int kHandOverMs = 3000;
}

int main(int argc, char* argv[]) {
  // A desktop's key binding: the running program looks the selection up, and
  // this one is done at once, before it would open a window.
  bool lookupSelection = false;
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]) == hotkey::LookupRequestChannel::Option()) lookupSelection = true;
  const QString channelPath = hotkey::LookupRequestChannel::SocketPathHere();
  if (lookupSelection && hotkey::LookupRequestChannel::HandOver(channelPath, kHandOverMs)) return 0;

  QApplication application(argc, argv);  // takes Qt's own options out of argv
  // Only closing the main window ends the program: a message box closed while
  // the window is in the tray must not.
  QApplication::setQuitOnLastWindowClosed(false);

  const QString executableDir = QCoreApplication::applicationDirPath();
  const std::unique_ptr<platform::IDesktop> desktop = platform::DesktopFactory::Make(QGuiApplication::platformName());
  // A box shown while the window is hidden is centred as the window is.
  platform::QtMessageBoxes boxes([&desktop](QWidget* box) { app::CenterBeforeShown(box, &desktop->Frames()); });
  platform::QtTrayIcon tray;
  platform::LazyBrowserView browser(QDir(executableDir).filePath(QStringLiteral("quorvel_webview.so")));

  FormPlatform platform;
  platform.browser = &browser;
  platform.boxes = &boxes;
  platform.hotkeys = &desktop->HotKeys();
  platform.tray = &tray;
  platform.selection = &desktop->Selection();
  platform.minimizeSeen = desktop->MinimizeSeen();
  platform.frames = &desktop->Frames();
  platform.bringToFront = [&desktop](QWidget* window) { desktop->BringToFront(window); };
  // The service choice sees every argument but the binding's option.
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument != hotkey::LookupRequestChannel::Option()) platform.arguments << argument;
  }
  platform.executableDir = executableDir;
  platform.applicationTitle = QString::fromStdString(app::ApplicationTitle(argv[0]));
  platform.terminate = [] { QCoreApplication::quit(); };
  QApplication::setApplicationName(platform.applicationTitle);

  {
    TForm1 form(platform);
    desktop->SetMainWindow(&form, [&form] {
      form.CoolTrayIcon1->ShowMainWindow();
      form.raise();
    });
    hotkey::LookupRequestChannel channel;
    // The first program to listen gets the requests; a second one runs without.
    channel.Listen(channelPath);
    channel.onRequest = [&form] { form.RunHandler([&form] { form.LookupSelection(); }); };
    if (lookupSelection) {
      // Started by the binding with no program running: the selection is
      // taken before this window would take the focus from its owner.
      QTimer::singleShot(0, &form, [&form] { form.RunHandler([&form] { form.LookupSelectionAtStart(); }); });
    } else {
      form.ShowAtStart();
    }
    QApplication::exec();
  }
  return 0;
}
