#include <QApplication>
#include "Waits.h"
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "fakes/FormRig.h"
#include "platform/GlobalHotKeys.h"

namespace {

constexpr std::uint32_t kCtrlAltF12 = 0xC07B;

// A window whose hotkey.txt holds CTRL+ALT+F12, with the given set-up.
std::unique_ptr<FormRig> MakeRig(const std::function<void(FormRig&)>& prepare = {}) {
  return std::make_unique<FormRig>(QStringList(), QString(), [&](FormRig& rig) {
    QFile file(rig.scratch.filePath("hotkey.txt"));
    if (file.open(QIODevice::WriteOnly)) file.write("CTRL+ALT+F12\r\n");
    if (prepare) prepare(rig);
  });
}

void PressHotKey(FormRig& rig) {
  rig.hotkeys.Press(0xC000, platform::kModControl | platform::kModAlt, 0x7B);
}

void Captures(FormRig& rig, const QString& text) { rig.selection.result = platform::CapturedText{text, {}}; }

int Lookups(const FormRig& rig) { return rig.browser.calls.filter("Navigate").size(); }

// The window shown, then minimized into the tray.
void IntoTray(TForm1& form) {
  form.ShowAtStart();
  form.showMinimized();
  QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
}

}  // namespace

class TestCapture : public QObject {
  Q_OBJECT

 private slots:
  void otherCodeDoesNothing() {
    auto rig = MakeRig([](FormRig& r) { Captures(r, "Haus"); });
    rig->form->HotKeyManager1HotKeyPressed(0x407B, 0xC000);
    QCoreApplication::processEvents();
    QCOMPARE(rig->selection.starts, 0);
    QVERIFY(rig->browser.calls.isEmpty());
  }

  void capturedTextLookedUpAndWindowComesForward_data() {
    QTest::addColumn<QString>("captured");
    QTest::newRow("word") << "Haus";
    QTest::newRow("blanks and a line break kept") << "  rock & roll\n ";
    QTest::newRow("non-ASCII") << "Bär";
  }
  void capturedTextLookedUpAndWindowComesForward() {
    QFETCH(QString, captured);
    auto rig = MakeRig([&](FormRig& r) { Captures(r, captured); });
    TForm1& form = *rig->form;
    IntoTray(form);
    form.Editbox1->setText("old");
    PressHotKey(*rig);
    QCOMPARE(form.Editbox1->text(), "old");  // the press returns before the capture ends
    QTRY_COMPARE_WITH_TIMEOUT(form.Editbox1->text(), captured, kWaitMs);
    QCOMPARE(rig->selection.starts, 1);
    QCOMPARE(Lookups(*rig), 1);
    QVERIFY(rig->browser.calls.filter("Navigate")[0].startsWith("Navigate https://dict.leo.org/?search="));
    // The view hears of the new address before it wakes, so it need not fetch the page it let go.
    const QStringList& calls = rig->browser.calls;
    QVERIFY(calls.contains("Wake"));
    QVERIFY(calls.indexOf(QRegularExpression("^Navigate ")) < calls.indexOf("Wake"));
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QVERIFY(rig->boxes.shown.isEmpty());
  }

  void indexDoesNotMatter() {
    auto rig = MakeRig([](FormRig& r) { Captures(r, "Haus"); });
    rig->form->HotKeyManager1HotKeyPressed(kCtrlAltF12, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig->form->Editbox1->text(), "Haus", kWaitMs);
  }

  void emptyTextAskedBeforeWindowComes() {
    auto rig = MakeRig([](FormRig& r) { Captures(r, ""); });
    TForm1& form = *rig->form;
    IntoTray(form);
    bool visibleWhileAsked = true;
    rig->boxes.whileOpen = [&] { visibleWhileAsked = form.isVisible(); };
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(rig->boxes.shown.size(), 1, kWaitMs);
    QCOMPARE(rig->boxes.shown[0].text, "Insert a text to translation");
    QVERIFY(!visibleWhileAsked);
    QVERIFY(form.isVisible());
  }

  void failedCapture() {
    auto rig = MakeRig([](FormRig& r) { r.selection.result = platform::CapturedText{{}, "Cannot open clipboard"}; });
    TForm1& form = *rig->form;
    form.Editbox1->setText("kept");
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(rig->boxes.shown.size(), 1, kWaitMs);
    QCOMPARE(rig->boxes.shown[0].text, "Cannot open clipboard.");
    QCOMPARE(rig->boxes.shown[0].icon, platform::BoxIcon::Error);
    QCOMPARE(form.Editbox1->text(), "kept");
    QVERIFY(rig->browser.calls.isEmpty());
    QVERIFY(!form.isVisible());
    // The next press works again.
    Captures(*rig, "Haus");
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(form.Editbox1->text(), "Haus", kWaitMs);
  }

  void pressDuringCaptureIsIgnored() {
    auto rig = MakeRig([](FormRig& r) { r.selection.result.reset(); });
    PressHotKey(*rig);
    PressHotKey(*rig);
    QCOMPARE(rig->selection.starts, 1);
    rig->selection.Answer({"Haus", {}});
    QCOMPARE(Lookups(*rig), 1);
    PressHotKey(*rig);  // after the answer a press counts again
    QCOMPARE(rig->selection.starts, 2);
  }

  void windowGoneBeforeAnswer() {
    auto rig = MakeRig([](FormRig& r) { r.selection.result.reset(); });
    PressHotKey(*rig);
    rig->form.reset();
    rig->selection.Answer({"Haus", {}});  // reaches nothing
    QVERIFY(rig->browser.calls.isEmpty());
  }

  void browserFailureStopsBeforeWindow() {
    auto rig = MakeRig([](FormRig& r) {
      Captures(r, "Haus");
      r.browser.next = platform::BrowserResult::Failure(0x80004005u, "Navigation refused");
    });
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(rig->boxes.shown.size(), 1, kWaitMs);
    QCOMPARE(rig->boxes.shown[0].text, "Navigation refused.");
    QVERIFY(!rig->form->isVisible());
  }

  // With the focus in the program's own window, its own selection is taken
  // and the desktop's capture (which would inject keys) is not asked.
  void ownWindowSelection_data() {
    QTest::addColumn<bool>("inEditBox");
    QTest::addColumn<QString>("pageSelection");
    QTest::addColumn<QString>("expected");
    QTest::newRow("word selected in the page") << false << "Wort" << "Wort";
    QTest::newRow("word selected in the text box") << true << "Seite" << "Baum";
  }
  void ownWindowSelection() {
    QFETCH(bool, inEditBox);
    QFETCH(QString, pageSelection);
    QFETCH(QString, expected);
    auto rig = MakeRig([&](FormRig& r) {
      Captures(r, "elsewhere");
      r.browser.selected = pageSelection;
    });
    TForm1& form = *rig->form;
    form.ShowAtStart();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form, kWaitMs));
    if (inEditBox) {
      form.Editbox1->setText("Baum und Borke");
      form.Editbox1->setFocus();
      form.Editbox1->setSelection(0, 4);
    } else {
      form.Button6->setFocus();
    }
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == (inEditBox ? static_cast<QWidget*>(form.Editbox1) : static_cast<QWidget*>(form.Button6)), kWaitMs);
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(Lookups(*rig), 1, kWaitMs);
    QCOMPARE(rig->selection.starts, 0);
    QCOMPARE(form.Editbox1->text(), expected);
    QVERIFY(rig->browser.calls.filter("Navigate")[0].endsWith("search=" + expected));
  }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
