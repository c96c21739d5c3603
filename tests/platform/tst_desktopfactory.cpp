#include <QtTest>
#include "Waits.h"

#include "platform/DesktopFactory.h"

using platform::HotKeyStatus;

// The desktop modules, as the build leaves them.
const QString kModules = QStringLiteral(QUORVEL_MODULE_BUILD_DIR);

class TestDesktopFactory : public QObject {
  Q_OBJECT

 private slots:
  // A platform without a layer of its own registers nothing, says so, and
  // captures no text; the tray icon is the way to hide the window there.
  // So does one whose module is missing from the installation.
  void otherPlatformsGetNoLayer_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("modules");
    QTest::newRow("offscreen") << "offscreen" << kModules;
    QTest::newRow("unknown") << "something-else" << kModules;
    QTest::newRow("X11, module missing") << "xcb" << QStringLiteral("/nonexistent");
    QTest::newRow("Wayland, module missing") << "wayland" << QStringLiteral("/nonexistent");
  }
  void otherPlatformsGetNoLayer() {
    QFETCH(QString, platform);
    QFETCH(QString, modules);
    const auto desktop = platform::DesktopFactory::Make(platform, modules);
    QVERIFY(!desktop->MinimizeSeen());
    std::optional<HotKeyStatus> answer;
    desktop->HotKeys().onRegistered = [&](std::uint16_t id, HotKeyStatus status) {
      QCOMPARE(id, std::uint16_t(7));
      answer = status;
    };
    desktop->HotKeys().Register({7, platform::kModControl, 'Q', "CTRL+Q"});
    QCOMPARE(answer, std::optional<HotKeyStatus>(HotKeyStatus::kUnsupported));
    std::optional<platform::CapturedText> captured;
    QVERIFY(desktop->Selection().Start([&](const platform::CapturedText& c) { captured = c; }));
    QVERIFY(!captured);  // never inside Start
    QTRY_VERIFY_WITH_TIMEOUT(captured, kWaitMs);
    QCOMPARE(captured->text, QString());
  }

  // X11 asked for where no X display is: the layer answers, but registers nothing.
  void x11WithoutDisplay() {
    const auto desktop = platform::DesktopFactory::Make("xcb", kModules);
    QVERIFY(desktop->MinimizeSeen());
    std::optional<HotKeyStatus> answer;
    desktop->HotKeys().onRegistered = [&](std::uint16_t, HotKeyStatus status) { answer = status; };
    desktop->HotKeys().Register({7, platform::kModControl, 'Q', "CTRL+Q"});
    QCOMPARE(answer, std::optional<HotKeyStatus>(HotKeyStatus::kUnsupported));
  }

  // Wayland asked for: the portal's answer comes later (here: no session bus,
  // so the desktop offers no hotkey), and a minimize is not seen.
  void wayland() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // Not GNOME, whose own shortcuts would be written instead; and if they were, not the user's.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qputenv("GSETTINGS_BACKEND", "memory");
    const auto desktop = platform::DesktopFactory::Make("wayland", kModules);
    QVERIFY(!desktop->MinimizeSeen());
    std::optional<HotKeyStatus> answer;
    desktop->HotKeys().onRegistered = [&](std::uint16_t, HotKeyStatus status) { answer = status; };
    desktop->HotKeys().Register({7, platform::kModControl, 'Q', "CTRL+Q"});
    QVERIFY(!answer);  // not inside Register
    QTRY_COMPARE_WITH_TIMEOUT(answer, std::optional<HotKeyStatus>(HotKeyStatus::kUnsupported), kWaitMs);
  }
};

QTEST_MAIN(TestDesktopFactory)
#include "tst_desktopfactory.moc"
