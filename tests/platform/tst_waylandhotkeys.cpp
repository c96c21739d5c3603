#include <QtTest>
#include "Waits.h"

#include "platform/GlobalHotKeys.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"

using namespace platform;

// The answers of the Wayland hotkeys where no portal can be reached; the
// portal itself is met in the KWin test.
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
