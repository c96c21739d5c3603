#include <QComboBox>
#include "Waits.h"
#include <cstdlib>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app/Controls.h"
#include "fakes/FormRig.h"

namespace {

// Chooses an item of a list as the user does: the list reports the choice.
void Choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}

QStringList Labels(TRadioGroup* group) {
  return {group->ItemText(0), group->ItemText(1), group->ItemText(2)};
}

// Centred on its screen: the free space on either side equal within a
// pixel; a window larger than the screen starts at its edge.
bool Centred(const QWidget& window) {
  const QRect screen = window.screen()->geometry();
  const QRect frame = window.frameGeometry();
  auto even = [](int before, int after) { return before < 0 || after < 0 ? before == 0 : std::abs(before - after) <= 1; };
  return even(frame.left() - screen.left(), screen.right() - frame.right()) &&
         even(frame.top() - screen.top(), screen.bottom() - frame.bottom());
}

}  // namespace

class TestServiceChoice : public QObject {
  Q_OBJECT

 private slots:
  void relabelForPair_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("english") << 0 << QStringList({"English to german", "German to English", "Auto"});
    QTest::newRow("french") << 1 << QStringList({"French to german", "German to French", "Auto"});
    QTest::newRow("spanish") << 2 << QStringList({"Spain to german", "German to Spain", "Auto"});
    QTest::newRow("italian") << 3 << QStringList({"Italian to german", "German to italian", "Auto"});
    QTest::newRow("chinese") << 4 << QStringList({"Chinese to german", "German to Chinese", "Auto"});
  }
  void relabelForPair() {
    QFETCH(int, pair);
    QFETCH(QStringList, labels);
    FormRig rig;
    rig.form->RadioGroup1->SetItemIndex(1);
    Choose(rig.form->ComboBox1, pair);
    QCOMPARE(Labels(rig.form->RadioGroup1), labels);
    QCOMPARE(rig.form->RadioGroup1->ItemIndex(), 1);  // the choice of direction stays
    QVERIFY(rig.browser.calls.isEmpty());             // choosing never looks up
  }

  void programSelectionRaisesNothing() {
    FormRig rig;
    rig.form->ComboBox1->setCurrentIndex(3);
    rig.form->cbb1->setCurrentIndex(1);
    QCOMPARE(rig.form->RadioGroup1->ItemText(0), "English to german");
    QVERIFY(rig.form->ComboBox1->isVisibleTo(rig.form.get()));
  }

  void switchServiceAndBack() {
    FormRig rig;
    TForm1& form = *rig.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kWaitMs));
    form.move(10, 20);
    Choose(form.ComboBox1, 1);
    Choose(form.cbb1, 1);
    QCOMPARE(Labels(form.RadioGroup1), QStringList({"English to german", "German to English", "Auto"}));
    QVERIFY(!form.ComboBox1->isVisible());
    QCOMPARE(form.width(), 855);
    QTRY_VERIFY_WITH_TIMEOUT(Centred(form), kWaitMs);

    // Back to the first service: the list returns with its choice, the window stays, labels stay.
    const QPoint centred = form.pos();
    Choose(form.cbb1, 0);
    QVERIFY(form.ComboBox1->isVisible());
    QCOMPARE(form.ComboBox1->currentIndex(), 1);
    QCOMPARE(form.width(), 809);
    QCOMPARE(form.pos(), centred);
    QCOMPARE(form.RadioGroup1->ItemText(0), "English to german");
    QVERIFY(rig.browser.calls.isEmpty());
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList() << 0 << 809 << "";
    QTest::newRow("0") << QStringList({"0"}) << 0 << 809 << "";
    QTest::newRow("1") << QStringList({"1"}) << 1 << 855 << "";
    QTest::newRow("hex with blanks") << QStringList({"  0x1"}) << 1 << 855 << "";
    QTest::newRow("second argument ignored") << QStringList({"1", "0"}) << 1 << 855 << "";
    QTest::newRow("2 selects none") << QStringList({"2"}) << -1 << 809 << "";
    QTest::newRow("-1 selects none") << QStringList({"-1"}) << -1 << 809 << "";
    QTest::newRow("abc") << QStringList({"abc"}) << 0 << 809 << "'abc' is not a valid integer value.";
    QTest::newRow("trailing blank") << QStringList({"1 "}) << 0 << 809 << "'1 ' is not a valid integer value.";
    QTest::newRow("lone minus") << QStringList({"-"}) << 0 << 809 << "'-' is not a valid integer value.";
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, service);
    QFETCH(int, width);
    QFETCH(QString, error);
    FormRig rig(arguments);
    TForm1& form = *rig.form;
    QCOMPARE(form.cbb1->currentIndex(), service);
    QCOMPARE(form.width(), width);
    QCOMPARE(form.ComboBox1->isVisibleTo(&form), service != 1);
    if (error.isEmpty()) {
      QVERIFY(rig.boxes.shown.isEmpty());
    } else {
      // Reported while the window is being made, before it is shown.
      QCOMPARE(rig.boxes.shown.size(), 1);
      QCOMPARE(rig.boxes.shown[0].text, error);
      QCOMPARE(rig.boxes.shown[0].caption, "quorvel");
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
    }
    QVERIFY(!form.isVisible());
  }

  void startWithSecondServiceIsCentredWide() {
    FormRig rig({"1"});
    rig.form->ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QCOMPARE(rig.form->width(), 855);
    QTRY_VERIFY_WITH_TIMEOUT(Centred(*rig.form), kWaitMs);
  }

  void translateFollowsTheChoice_data() {
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("address");
    QTest::newRow("leo italian to german")
        << 0 << 3 << 0
        << "https://dict.leo.org/itde?searchLoc=-1&searchLocRelinked=-1&lp=itde&search=casa&lp=itde&lang=de&"
           "searchLocRelinked=1&search=";
    QTest::newRow("leo french auto") << 0 << 1 << 2 << "https://dict.leo.org/?lang=fr&lp=frde&search=casa";
    QTest::newRow("linguee ignores the hidden pair") << 1 << 4 << 1
                                                      << "https://www.linguee.de/search?direction=de-en&query=casa";
    QTest::newRow("no service") << -1 << 0 << 2 << "";
  }
  void translateFollowsTheChoice() {
    QFETCH(int, service);
    QFETCH(int, pair);
    QFETCH(int, direction);
    QFETCH(QString, address);
    FormRig rig({QString::number(service)});
    Choose(rig.form->ComboBox1, pair);
    rig.form->RadioGroup1->SetItemIndex(direction);
    rig.form->Editbox1->setText("casa");
    rig.form->Button1->click();
    QCOMPARE(rig.browser.calls, address.isEmpty() ? QStringList() : QStringList({"Navigate " + address}));
    QVERIFY(rig.boxes.shown.isEmpty());
    // No service: an empty text is still answered.
    rig.form->Editbox1->clear();
    rig.form->Button1->click();
    QCOMPARE(rig.boxes.shown.size(), 1);
  }
};

QTEST_MAIN(TestServiceChoice)
#include "tst_servicechoice.moc"
