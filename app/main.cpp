#include <QApplication>
#include <QDir>

#include "app/AppText.h"
#include "app/Centering.h"
#include "app/Unit1.h"
#include "platform/DesktopFactory.h"
#include "platform/LazyBrowserView.h"
#include "platform/MessageBoxes.h"
#include "platform/QtTrayIcon.h"

int main(int argc, char* argv[]) {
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
  for (int i = 1; i < argc; ++i) platform.arguments << QString::fromLocal8Bit(argv[i]);
  platform.executableDir = executableDir;
  platform.applicationTitle = QString::fromStdString(app::ApplicationTitle(argv[0]));
  platform.terminate = [] { QCoreApplication::quit(); };
  QApplication::setApplicationName(platform.applicationTitle);

  {
    TForm1 form(platform);
    form.ShowAtStart();
    QApplication::exec();
  }
  return 0;
}
