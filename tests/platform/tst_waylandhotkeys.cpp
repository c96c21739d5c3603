#include <QtTest>
#include "Waits.h"
#include <QDBusObjectPath>

#include "platform/GlobalHotKeys.h"
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"

using namespace platform;

// The answers of the Wayland hotkeys where no portal can be reached, and
// what is taken from a press; the portal itself is met in the KWin test.
class TestWaylandHotKeys : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("key");
    QTest::addColumn<int>("status");
    QTest::newRow("no portal: unsupported, told later") << uint(kModControl | kModAlt) << uint('L')
                                                        << int(HotKeyStatus::kUnsupported);
    QTest::newRow("a key the portal has no name for") << uint(kModControl) << 17u << int(HotKeyStatus::kNoSuchKey);
  }
  void answers() {
    QFETCH(uint, modifiers);
    QFETCH(uint, key);
    QFETCH(int, status);
    WaylandGlobalHotKeys hotkeys;
    QList<QPair<int, int>> answers;
    hotkeys.onRegistered = [&](std::uint16_t id, HotKeyStatus s) { answers.append({id, int(s)}); };
    hotkeys.Register({0xC000, modifiers, key, "whatever"});
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
    QCOMPARE(answers[0], qMakePair(0xC000, status));
    QTest::qWait(100);
    QCOMPARE(answers.size(), 1);  // said once
  }

  // Where no portal binds it, a shortcut in the desktop's own settings is
  // made for the same request, and its answer is the registration's.
  void desktopShortcutWithoutPortal_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("set up just now") << int(HotKeyStatus::kSetUpInDesktop);
    QTest::newRow("there already") << int(HotKeyStatus::kActive);
    QTest::newRow("the desktop uses the combination") << int(HotKeyStatus::kTaken);
  }
  void desktopShortcutWithoutPortal() {
    QFETCH(int, status);
    WaylandGlobalHotKeys hotkeys;
    QList<HotKeyRequest> asked;
    hotkeys.desktopShortcut = [&](const HotKeyRequest& request) {
      asked.append(request);
      return HotKeyStatus(status);
    };
    QList<int> answers;
    hotkeys.onRegistered = [&](std::uint16_t, HotKeyStatus s) { answers.append(int(s)); };
    hotkeys.Register({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"});
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
    QCOMPARE(answers[0], status);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].modifiers, std::uint32_t(kModControl | kModShift));
    QCOMPARE(asked[0].virtualKey, 123u);
    // Refused, the id is free for another registration.
    hotkeys.Register({0xC001, kModControl, 'L', "CTRL+L"});
    const bool held = status != int(HotKeyStatus::kTaken);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, kWaitMs);
    QCOMPARE(answers[1] == int(HotKeyStatus::kTaken) && asked.size() == 1, held);
  }

  // The token a portal may give with a press, as the options of Activated.
  void activationTokenOfAPress_data() {
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("token");
    const QVariant session = QVariant::fromValue(QDBusObjectPath("/org/freedesktop/portal/desktop/session/1_2/quorvel"));
    const QString id = PortalGlobalShortcuts::ShortcutId();
    const QVariant time = QVariant::fromValue(qulonglong(12345));
    auto options = [](const QString& key, const QVariant& value) { return QVariant(QVariantMap{{key, value}}); };
    QTest::newRow("a token") << QVariantList{session, id, time, options("activation_token", "kwin-7d2f")}
                             << "kwin-7d2f";
    QTest::newRow("no options (KDE Plasma 5.27)") << QVariantList{session, id, time, QVariantMap()} << "";
    QTest::newRow("older portal: no options at all") << QVariantList{session, id, time} << "";
    QTest::newRow("a token with a space: dropped")
        << QVariantList{session, id, time, options("activation_token", "two words")} << "";
    QTest::newRow("a token that is no text: dropped")
        << QVariantList{session, id, time, options("activation_token", 42)} << "";
    QTest::newRow("other options only") << QVariantList{session, id, time, options("something", "x")} << "";
  }
  void activationTokenOfAPress() {
    QFETCH(QVariantList, arguments);
    QFETCH(QString, token);
    QCOMPARE(PortalGlobalShortcuts::ActivationToken(arguments), token);
  }

  void givenUpBeforeTheAnswerNothingFollows() {
    WaylandGlobalHotKeys hotkeys;
    int answers = 0;
    hotkeys.onRegistered = [&](std::uint16_t, HotKeyStatus) { ++answers; };
    hotkeys.Register({0xC000, kModControl | kModAlt, 'L', "CTRL+ALT+L"});
    hotkeys.Unregister(0xC000);
    QTest::qWait(200);
    QCOMPARE(answers, 0);
  }
  // A copy that does not hold the hotkey asks the portal nothing until it does.
  void unheldWaitsUntilHeld() {
    WaylandGlobalHotKeys hotkeys;
    QList<int> answers;
    hotkeys.onRegistered = [&](std::uint16_t, HotKeyStatus s) { answers.append(int(s)); };
    hotkeys.SetHeld(false);
    hotkeys.Register({0xC000, kModControl | kModAlt, 'L', "CTRL+ALT+L"});
    QCoreApplication::processEvents();
    QVERIFY(answers.isEmpty());
    hotkeys.SetHeld(true);  // the first copy ended
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
    QCOMPARE(answers[0], int(HotKeyStatus::kUnsupported));  // no portal here
  }

  void unheldAndGivenUpNothingFollows() {
    WaylandGlobalHotKeys hotkeys;
    int answers = 0;
    hotkeys.onRegistered = [&](std::uint16_t, HotKeyStatus) { ++answers; };
    hotkeys.SetHeld(false);
    hotkeys.Register({0xC000, kModControl | kModAlt, 'L', "CTRL+ALT+L"});
    hotkeys.Unregister(0xC000);
    hotkeys.SetHeld(true);
    QTest::qWait(200);
    QCOMPARE(answers, 0);
  }
};

int main(int argc, char* argv[]) {
  // No session bus: the portal cannot be reached.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  QCoreApplication application(argc, argv);
  TestWaylandHotKeys test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_waylandhotkeys.moc"
