#include <QtTest>

#include "app/DisplayCheck.h"

class TestDisplayCheck : public QObject {
  Q_OBJECT

 private slots:
  void decide_data() {
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("waylandSession");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("platform");
    QTest::newRow("X11 answers") << "" << true << false << false << true << "";
    QTest::newRow("both answer") << "" << true << true << true << true << "";
    QTest::newRow("neither") << "" << false << false << false << false << "";
    QTest::newRow("neither, Wayland session") << "" << false << false << true << false << "";
    QTest::newRow("Wayland session, compositor gone, X11 answers") << "" << true << false << true << true << "xcb";
    QTest::newRow("X11 session, no X server, Wayland answers") << "" << false << true << false << true << "wayland";
    QTest::newRow("Wayland asked for, gone") << "wayland" << true << false << true << false << "";
    QTest::newRow("X11 asked for, gone") << "xcb" << false << true << false << false << "";
    QTest::newRow("both asked for, one answers") << "wayland;xcb" << true << false << true << true << "";
    QTest::newRow("another platform: left to Qt") << "offscreen" << false << false << false << true << "";
  }
  void decide() {
    QFETCH(QString, qpa);
    QFETCH(bool, x11);
    QFETCH(bool, wayland);
    QFETCH(bool, waylandSession);
    QFETCH(bool, reachable);
    QFETCH(QString, platform);
    const app::DisplayCheck check =
        app::DecideDisplay(qpa.toStdString(), ":5", x11, "wayland-3", wayland, waylandSession);
    QCOMPARE(check.reachable, reachable);
    QCOMPARE(QString::fromStdString(check.platform), platform);
    if (!reachable) {
      const QString message = QString::fromStdString(check.message);
      QVERIFY(!message.contains('\n'));
      if (qpa != "wayland") QVERIFY2(message.contains("DISPLAY=:5"), qPrintable(message));
      if (qpa != "xcb") QVERIFY2(message.contains("WAYLAND_DISPLAY=wayland-3"), qPrintable(message));
    }
  }
};

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
