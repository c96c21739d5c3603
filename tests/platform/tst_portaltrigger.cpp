#include <QtTest>

#include "platform/GlobalHotKeys.h"
#include "platform/wayland/PortalTrigger.h"

using namespace platform;

class TestPortalTrigger : public QObject {
  Q_OBJECT

 private slots:
  void trigger_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("Ctrl+Alt+F12") << uint(kModControl | kModAlt) << 123u << "CTRL+ALT+F12";
    QTest::newRow("Shift+Win+T") << uint(kModShift | kModWin) << uint('T') << "SHIFT+LOGO+T";
    QTest::newRow("all four, in one order") << uint(kModWin | kModShift | kModAlt | kModControl) << uint('1')
                                            << "CTRL+ALT+SHIFT+LOGO+1";
    QTest::newRow("Alt+Pause") << uint(kModAlt) << 19u << "ALT+Pause";
    QTest::newRow("no modifier") << 0u << 135u << "F24";
    QTest::newRow("keypad digit") << uint(kModControl) << 101u << "CTRL+KP_5";
    QTest::newRow("page key") << uint(kModControl) << 33u << "CTRL+Page_Up";
    QTest::newRow("space") << uint(kModWin) << 32u << "LOGO+space";
    QTest::newRow("punctuation") << uint(kModControl) << 188u << "CTRL+comma";
    QTest::newRow("102-key extra key") << uint(kModControl) << 226u << "CTRL+backslash";
    QTest::newRow("a modifier alone has no trigger") << uint(kModControl) << 17u << "";
    QTest::newRow("unnamed key") << uint(kModControl) << 7u << "";
  }
  void trigger() {
    QFETCH(uint, modifiers);
    QFETCH(uint, key);
    QFETCH(QString, trigger);
    QCOMPARE(PortalTrigger(modifiers, key), trigger);
  }
};

QTEST_GUILESS_MAIN(TestPortalTrigger)
#include "tst_portaltrigger.moc"
