#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "app/AppText.h"
#include "app/Centering.h"
#include "app/EndOnSignal.h"
#include "app/ProgramStart.h"
#include "app/Unit1.h"
#include "hotkey/HotKeyDefinition.h"
#include "request/LookupRequest.h"
#include "request/LookupRequestChannel.h"
#include "platform/DesktopFactory.h"
#include "platform/qt/LazyBrowserView.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtTrayIcon.h"

namespace {

// Installed, QUORVEL_MODULE_DIR and QUORVEL_DATA_DIR (set by the build) lead
// from the executable's folder to the private library and the data folder.

// The folder of the program's modules (web engine, desktop layers): the
// executable's own in a build tree, the private library folder once installed.
QString ModuleDir(const QDir& executableDir) {
  if (QFileInfo::exists(executableDir.filePath(QStringLiteral("quorvel_webview.so")))) return executableDir.path();
  return QDir::cleanPath(executableDir.filePath(QStringLiteral(QUORVEL_MODULE_DIR)));
}

hotkey::HotKeyFileLocation HotKeyLocation(const QString& executableDir) {
  const QString dataDir = QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral(QUORVEL_DATA_DIR)));
  const bool installed = QFileInfo::exists(dataDir + QStringLiteral("/hotkey.txt"));
  // An installed tree is no place for a user's file, even for root.
  const bool usersFolder = !installed && ::access(QFile::encodeName(executableDir).constData(), W_OK) == 0;
  const hotkey::HotKeyFileLocation::Environment environment{
      qEnvironmentVariable("HOME").toStdString(), qEnvironmentVariable("XDG_CONFIG_HOME").toStdString(),
      qEnvironmentVariable("XDG_CONFIG_DIRS").toStdString()};
  return hotkey::HotKeyFileLocation::Find(QFile::encodeName(executableDir).toStdString(), usersFolder, environment,
                                          installed ? QFile::encodeName(dataDir).toStdString() : std::string());
}

// What an end without destructors (the display connection gone) still does:
// the typed hotkey is saved and the socket removed. Plain calls only.
hotkey::HotKeyDefinition* abruptEndDefinition = nullptr;
request::LookupRequestChannel* abruptEndChannel = nullptr;

void AtAbruptEnd() {
  if (abruptEndDefinition) abruptEndDefinition->SaveLastText();
  if (abruptEndChannel) abruptEndChannel->RemoveSocketFile();
}

}  // namespace

// Called by the program's small executable once no running program has taken
// the request of a key binding.
extern "C" __attribute__((visibility("default"))) int QuorvelProgramMain(int argc, char* argv[],
                                                                        const ProgramStart& start) {
  const bool lookupSelection = start.lookupSelection;
  const QString channelPath = QFile::decodeName(request::LookupRequestSocketPathHere().c_str());
  // Started by the binding: the launcher's token is for the window the
  // lookup brings to the front, read before Qt's X11 platform takes the
  // startup id.
  const std::string startToken = lookupSelection ? request::ActivationTokenHere() : std::string();
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  if (lookupSelection) {
    // Neither spent by Qt on a window not yet mapped nor passed to children.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
  }
  // Only closing the main window ends the program: a message box closed while
  // the window is in the tray must not.
  QApplication::setQuitOnLastWindowClosed(false);

  const QString executableDir = QCoreApplication::applicationDirPath();
  const QString moduleDir = ModuleDir(QDir(executableDir));
  const std::unique_ptr<platform::IDesktop> desktop =
      platform::DesktopFactory::Make(QGuiApplication::platformName(), moduleDir, request::kLookupSelectionOption);
  // A box shown while the window is hidden is centred as the window is.
  platform::QtMessageBoxes boxes([&desktop](QWidget* box) { app::CenterBeforeShown(box, &desktop->Frames()); });
  platform::QtTrayIcon tray;
  platform::LazyBrowserView browser(moduleDir + QStringLiteral("/quorvel_webview.so"));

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
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], request::kLookupSelectionOption) != 0) platform.arguments << QString::fromLocal8Bit(argv[i]);
  platform.executableDir = executableDir;
  platform.hotKeyLocation = HotKeyLocation(executableDir);
  platform.applicationTitle = QString::fromStdString(app::ApplicationTitle(argv[0]));
  platform.terminate = [] { QCoreApplication::quit(); };
  QApplication::setApplicationName(platform.applicationTitle);
  // The menu entry the desktop groups the window under.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));

  // A logout, kill or Ctrl+C in a terminal ends the program as Close does.
  bool endRequested = false;
  app::EndOnSignal endOnSignal({SIGTERM, SIGHUP, SIGINT}, [&endRequested](int) {
    // exit, not quit: it also ends the loop of a box that is open, even one
    // shown at start before the main loop runs.
    endRequested = true;
    QCoreApplication::exit(0);
  });

  // The program holding the channel's lock gets the requests and the
  // desktop's hotkey; a second one runs without both until the first ends.
  // Listening before the window is made: a box at start is no reason for a
  // request to start another program.
  request::LookupRequestChannel channel;
  TForm1* listeningForm = nullptr;
  bool requestBeforeForm = false;
  channel.onRequest = [&listeningForm, &requestBeforeForm, &desktop](const std::string& activationToken) {
    desktop->OfferActivationToken(activationToken);
    if (!listeningForm) {
      requestBeforeForm = true;
      return;
    }
    listeningForm->RunHandler([form = listeningForm] { form->LookupSelection(); });
  };
  channel.Listen(channelPath, start.channelLockFd);
  desktop->HoldHotKey(channel.HoldsChannel());
  channel.onTakenOver = [&desktop] { desktop->HoldHotKey(true); };

  {
    TForm1 form(platform);
    desktop->SetMainWindow(&form, [&form] { form.BringToFront(); });
    listeningForm = &form;
    if (requestBeforeForm && !lookupSelection)
      QTimer::singleShot(0, &form, [&form] { form.RunHandler([&form] { form.LookupSelection(); }); });
    abruptEndDefinition = form.HotKeyDefinition1.get();
    abruptEndChannel = &channel;
    if (start.setEndHook) start.setEndHook(AtAbruptEnd);
    // A session manager that ends the program after asking it to save loses nothing.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &form, [&form] { form.CommitData(); });
    if (lookupSelection) {
      // Started by the binding with no program running: the selection is
      // taken before this window would take the focus from its owner.
      desktop->OfferActivationToken(startToken);
      QTimer::singleShot(0, &form, [&form] { form.RunHandler([&form] { form.LookupSelectionAtStart(); }); });
    } else {
      form.ShowAtStart();
    }
    if (!endRequested) QApplication::exec();
    listeningForm = nullptr;
  }
  if (start.setEndHook) start.setEndHook(nullptr);
  abruptEndDefinition = nullptr;
  abruptEndChannel = nullptr;
  return 0;
}
