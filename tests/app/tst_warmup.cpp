#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/Controls.h"
#include "fakes/FormRig.h"
#include "platform/GlobalHotKeys.h"

namespace {

const QString kFirst = "https://dict.leo.org";
const QString kSecond = "https://www.linguee.de";

// A shown, active window started with arguments, its hotkey CTRL+ALT+F12.
std::unique_ptr<FormRig> ShownRig(const QStringList& arguments = {}) {
  auto rig = std::make_unique<FormRig>(arguments, QString(), [](FormRig& r) {
    QFile file(r.scratch.filePath("hotkey.txt"));
    if (file.open(QIODevice::WriteOnly)) file.write("CTRL+ALT+F12\r\n");
  });
  rig->form->ShowAtStart();
  if (!QTest::qWaitForWindowActive(rig->form.get())) qWarning("the window did not become active");
  return rig;
}

void ChooseService(TForm1& form, int service) {  // as the user does, through the list
  form.cbb1->setCurrentIndex(service);
  emit form.cbb1->activated(service);
}

}  // namespace

// The browser view is readied on the first sign of a lookup, never before.
class TestWarmUp : public QObject {
  Q_OBJECT

 private slots:
  void nothingAtStartOrOnOtherControls_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("second service") << QStringList({"1"});
    QTest::newRow("no service") << QStringList({"7"});
  }
  void nothingAtStartOrOnOtherControls() {
    QFETCH(QStringList, arguments);
    auto rig = ShownRig(arguments);
    TForm1& form = *rig->form;
    QVERIFY(QApplication::focusWidget() != form.Editbox1);
    ChooseService(form, 0);                      // a choice alone is no sign
    QTest::keyClick(form.Button6, Qt::Key_Tab);  // keys elsewhere neither
    form.edt1->setFocus();
    QTest::keyClicks(form.edt1, "x");
    QVERIFY(rig->browser.prepared.isEmpty());
  }

  void signsOfALookup_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("origin");
    QTest::newRow("access key") << QStringList() << "Alt+E" << kFirst;
    QTest::newRow("click") << QStringList() << "click" << kFirst;
    QTest::newRow("Tab") << QStringList() << "Tab" << kFirst;
    QTest::newRow("key, focus given by the program") << QStringList() << "key" << kFirst;
    QTest::newRow("hotkey") << QStringList() << "hotkey" << kFirst;
    QTest::newRow("second service") << QStringList({"1"}) << "Alt+E" << kSecond;
    QTest::newRow("no service: the engine alone") << QStringList({"7"}) << "Alt+E" << "";
  }
  void signsOfALookup() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, sign);
    QFETCH(QString, origin);
    auto rig = ShownRig(arguments);
    TForm1& form = *rig->form;
    if (sign == "Alt+E") {
      QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    } else if (sign == "click") {
      QTest::mouseClick(form.Editbox1, Qt::LeftButton);
    } else if (sign == "Tab") {
      form.RadioGroup1->Item(2)->setFocus();
      QTest::keyClick(form.RadioGroup1->Item(2), Qt::Key_Tab);
    } else if (sign == "key") {
      form.Editbox1->setFocus();
      rig->browser.prepared.clear();  // the key alone is the sign here
      QTest::keyClick(form.Editbox1, Qt::Key_H);
    } else {
      rig->hotkeys.Press(0xC000, platform::kModControl | platform::kModAlt, 0x7B);
      QVERIFY(rig->browser.calls.isEmpty());  // readied at the press, ahead of the text and the lookup
    }
    QVERIFY(!rig->browser.prepared.isEmpty());
    QCOMPARE(rig->browser.prepared.first(), origin);
  }

  void followsTheServiceOnceBegun() {
    auto rig = ShownRig();
    TForm1& form = *rig->form;
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    QTest::keyClicks(form.Editbox1, "Ha");
    QCOMPARE(rig->browser.prepared, QStringList({kFirst, kFirst, kFirst}));  // focus, two keys
    ChooseService(form, 1);
    ChooseService(form, 0);
    QCOMPARE(rig->browser.prepared.mid(3), QStringList({kSecond, kFirst}));
    // Readying never looks anything up.
    QVERIFY(rig->browser.calls.isEmpty());
  }
};

QTEST_MAIN(TestWarmUp)
#include "tst_warmup.moc"
