#include <QtTest>
#include "Waits.h"

#include "fakes/FormRig.h"
#include "tray/CoolTrayIcon.h"

class TestTray : public QObject {
  Q_OBJECT

 private slots:
  void startedInTrayRestored() {
    FormRig rig;
    TForm1& form = *rig.form;
    form.ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kWaitMs));
    QCOMPARE(rig.tray.icons, 0);  // no icon at start

    form.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
    QCOMPARE(rig.tray.icons, 1);
    QCOMPARE(rig.tray.calls, QStringList({"Show 40x40"}));
    QVERIFY(form.CoolTrayIcon1->IconVisible());
    QCOMPARE(rig.browser.calls, QStringList({"Rest"}));  // the page may go while in the tray
    QCOMPARE(rig.terminated, 0);

    rig.tray.LeftClick();
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QCOMPARE(rig.tray.icons, 1);  // the icon stays
    QCOMPARE(rig.browser.calls, QStringList({"Rest", "Wake"}));

    // A click while the window is shown only brings it forward.
    rig.tray.LeftClick();
    QVERIFY(form.isVisible());
    QCOMPARE(rig.browser.calls.size(), 2);

    form.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
    QCOMPARE(rig.tray.icons, 1);
    rig.tray.LeftClick();
    QVERIFY(form.isVisible() && !form.isMinimized());

    rig.form.reset();
    QCOMPARE(rig.tray.icons, 0);  // closing removes the icon
    QCOMPARE(rig.tray.calls.last(), "Remove");
  }

  void withoutTrayHostMinimizeIsOrdinary() {
    FormRig rig({}, {}, [](FormRig& r) { r.tray.available = false; });
    rig.form->ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    rig.form->showMinimized();
    QTest::qWait(50);
    QVERIFY(rig.form->isVisible());
    QVERIFY(rig.form->isMinimized());
    QCOMPARE(rig.tray.icons, 0);
    QVERIFY(rig.browser.calls.isEmpty());
  }

  // Where the desktop never says a window was minimized (Wayland), the icon
  // is there from the start and a click toggles the window.
  void minimizeUnseenIconToggles() {
    FormRig rig({}, {}, [](FormRig& r) { r.minimizeSeen = false; });
    TForm1& form = *rig.form;
    QCOMPARE(rig.tray.icons, 1);
    form.ShowAtStart();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form, kWaitMs));

    rig.tray.LeftClick();  // shown and active: into the tray
    QVERIFY(!form.isVisible());
    QCOMPARE(rig.tray.icons, 1);
    QCOMPARE(rig.browser.calls, QStringList({"Rest"}));

    rig.tray.LeftClick();  // and back
    QVERIFY(form.isVisible());
    QCOMPARE(rig.browser.calls, QStringList({"Rest", "Wake"}));
    QCOMPARE(rig.tray.icons, 1);
    rig.form.reset();
    QCOMPARE(rig.tray.icons, 0);
  }

  // The tray host goes away and comes back, with the window in the tray or shown.
  void trayHostGoneAndBack_data() {
    QTest::addColumn<bool>("inTray");
    QTest::newRow("window in the tray") << true;
    QTest::newRow("window shown") << false;
  }
  void trayHostGoneAndBack() {
    QFETCH(bool, inTray);
    FormRig rig;
    TForm1& form = *rig.form;
    form.ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kWaitMs));
    if (inTray) {
      form.showMinimized();
      QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
    }
    const QStringList before = rig.browser.calls;

    rig.tray.SetHost(false);
    // Out of the tray: an ordinary minimized window, its page brought back;
    // a shown window stays as it was.
    QVERIFY(form.isVisible());
    QCOMPARE(form.isMinimized(), inTray);
    QCOMPARE(rig.browser.calls, inTray ? before + QStringList{"Wake"} : before);
    QCoreApplication::processEvents();  // the queued move to the tray finds no host
    QVERIFY(form.isVisible());

    rig.tray.SetHost(true);
    QCoreApplication::processEvents();
    QVERIFY(form.isVisible());
    QCOMPARE(form.isMinimized(), inTray);
    QCOMPARE(rig.tray.icons, inTray ? 1 : 0);

    // Restored and minimized again, it goes into the tray that came back.
    if (inTray) {
      form.showNormal();
      QEvent activated(QEvent::WindowActivate);  // as a restore from the taskbar brings
      QCoreApplication::sendEvent(&form, &activated);
      form.showMinimized();
      QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
      QCOMPARE(rig.tray.icons, 1);
    }
  }

  void restoredBeforeDeferredHideStaysShown() {
    FormRig rig;
    rig.form->ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    // Minimized and at once restored: the queued move to the tray must not hide it.
    rig.form->showMinimized();
    rig.form->showNormal();
    QTest::qWait(50);
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.tray.icons, 0);
  }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
