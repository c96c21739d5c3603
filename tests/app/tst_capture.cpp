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

  // What is looked up is the captured text without the NUL bytes and the
  // white space around it that owners add; inside it, nothing changes.
  void capturedTextLookedUpAndWindowComesForward_data() {
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("expected");
    QTest::newRow("word") << "Haus" << "Haus";
    QTest::newRow("blanks and line breaks around") << "  rock & roll\n " << "rock & roll";
    QTest::newRow("a triple-clicked line") << "naïve café\n" << "naïve café";
    QTest::newRow("tabs and CR LF") << "\t\r\nHaus\r\n" << "Haus";
    QTest::newRow("NUL bytes dropped") << QString("Ha") + QChar(u'\0') + "us" + QChar(u'\0') << "Haus";
    QTest::newRow("inner blanks and line break kept") << "two  words\nnext" << "two  words\nnext";
    QTest::newRow("non-ASCII") << "Bär" << "Bär";
  }
  void capturedTextLookedUpAndWindowComesForward() {
    QFETCH(QString, captured);
    QFETCH(QString, expected);
    auto rig = MakeRig([&](FormRig& r) { Captures(r, captured); });
    TForm1& form = *rig->form;
    IntoTray(form);
    form.Editbox1->setText("old");
    PressHotKey(*rig);
    QCOMPARE(form.Editbox1->text(), "old");  // the press returns before the capture ends
    QTRY_COMPARE_WITH_TIMEOUT(form.Editbox1->text(), expected, kWaitMs);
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

  // Nothing left once cleaned: the question, with the text box as it was.
  void emptyTextAskedBeforeWindowComes_data() {
    QTest::addColumn<QString>("captured");
    QTest::newRow("nothing") << "";
    QTest::newRow("a NUL byte") << QString(QChar(u'\0'));
    QTest::newRow("white space and a line break") << " \t\n";
  }
  void emptyTextAskedBeforeWindowComes() {
    QFETCH(QString, captured);
    auto rig = MakeRig([&](FormRig& r) { Captures(r, captured); });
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

  // A failed capture names the failure; nothing is looked up, the text box
  // keeps what it held and the window stays where it was.
  void failedCapture_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("owner does not answer") << int(platform::CaptureFailure::kNoAnswer) << "Cannot open clipboard.";
    QTest::newRow("too large") << int(platform::CaptureFailure::kTooLarge)
                               << "The selected text is larger than 1 MiB; select less text to look it up.";
  }
  void failedCapture() {
    QFETCH(int, failure);
    QFETCH(QString, message);
    auto rig = MakeRig([&](FormRig& r) {
      r.selection.result = platform::CapturedText{{}, platform::CaptureFailure(failure)};
    });
    TForm1& form = *rig->form;
    IntoTray(form);
    form.Editbox1->setText("kept");
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(rig->boxes.shown.size(), 1, kWaitMs);
    QCOMPARE(rig->boxes.shown[0].text, message);
    QCOMPARE(rig->boxes.shown[0].icon, platform::BoxIcon::Error);
    QCOMPARE(form.Editbox1->text(), "kept");
    QCOMPARE(Lookups(*rig), 0);
    QVERIFY(!form.isVisible());
    // The next press works again.
    Captures(*rig, "Haus");
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(form.Editbox1->text(), "Haus", kWaitMs);
  }

  // While the box of one press is open, further presses and requests of
  // `--lookup-selection` (both reach LookupSelection) are ignored: one box,
  // no second capture. Once it is closed, a press counts again.
  void pressWhileBoxOpenIsIgnored_data() {
    QTest::addColumn<QVariant>("failure");  // none: the question for an empty text
    QTest::newRow("the question") << QVariant();
    QTest::newRow("the error box") << QVariant(int(platform::CaptureFailure::kNoAnswer));
  }
  void pressWhileBoxOpenIsIgnored() {
    QFETCH(QVariant, failure);
    auto rig = MakeRig([&](FormRig& r) {
      r.selection.result = failure.isValid() ? platform::CapturedText{{}, platform::CaptureFailure(failure.toInt())}
                                             : platform::CapturedText{};
    });
    TForm1& form = *rig->form;
    int startsWhileOpen = -1;
    bool opened = false;
    rig->boxes.whileOpen = [&] {
      if (std::exchange(opened, true)) return;  // a box shown in here would be a second one
      Captures(*rig, "Haus");
      for (int i = 0; i < 5; ++i) {
        PressHotKey(*rig);
        form.LookupSelection();
      }
      startsWhileOpen = rig->selection.starts;  // a capture counts as it starts
    };
    PressHotKey(*rig);
    QTRY_COMPARE_WITH_TIMEOUT(startsWhileOpen, 1, kWaitMs);
    QCOMPARE(rig->boxes.shown.size(), 1);
    QCOMPARE(Lookups(*rig), 0);
    form.hide();        // the user is in another program again
    PressHotKey(*rig);  // the box is closed: this press counts
    QTRY_COMPARE_WITH_TIMEOUT(Lookups(*rig), 1, kWaitMs);
    QCOMPARE(rig->selection.starts, 2);
    QCOMPARE(rig->boxes.shown.size(), 1);
  }

  void pressDuringCaptureIsIgnored() {
    auto rig = MakeRig([](FormRig& r) { r.selection.result.reset(); });
    PressHotKey(*rig);
    PressHotKey(*rig);
    rig->form->LookupSelection();  // a request of `--lookup-selection` meanwhile
    QCOMPARE(rig->selection.starts, 1);
    rig->selection.Answer({"Haus", {}});
    QCOMPARE(Lookups(*rig), 1);
    PressHotKey(*rig);  // after the answer a press counts again
    QCOMPARE(rig->selection.starts, 2);
  }

  // A held key or a binding that repeats: the same text again at once is
  // looked up once; another text is looked up at once.
  void sameTextAgainAtOnceLookedUpOnce() {
    auto rig = MakeRig([](FormRig& r) { r.selection.result.reset(); });
    PressHotKey(*rig);
    rig->selection.Answer({"Haus", {}});
    QCOMPARE(Lookups(*rig), 1);
    PressHotKey(*rig);
    rig->selection.Answer({"Haus", {}});
    rig->form->LookupSelection();
    rig->selection.Answer({"Haus\n", {}});
    QCOMPARE(rig->selection.starts, 3);
    QCOMPARE(Lookups(*rig), 1);
    PressHotKey(*rig);
    rig->selection.Answer({"Maus", {}});
    QCOMPARE(Lookups(*rig), 2);
    QVERIFY(rig->browser.calls.filter("Navigate")[1].endsWith("search=Maus"));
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
    QTest::newRow("page selection with a line break") << false << " Wort\n" << "Wort";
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
