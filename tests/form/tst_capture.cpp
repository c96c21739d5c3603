#include <QLineEdit>
#include <QtTest>

#include "fakes/FormRig.h"
#include "platform/GlobalHotKeys.h"

namespace {

constexpr std::uint32_t kCtrlAltF12 = 0xC07B;
const QStringList kCopyKeys = {"keys up", "17 down", "67 down", "67 up", "17 up"};

// A window whose hotkey.txt holds CTRL+ALT+F12, with the given clipboard set-up.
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

}  // namespace

class TestCapture : public QObject {
  Q_OBJECT

 private slots:
  void otherCodeDoesNothing() {
    auto rig = MakeRig([](FormRig& r) { r.clipboard.copies = "Haus"; });
    rig->form->HotKeyManager1HotKeyPressed(0x407B, 0xC000);
    QVERIFY(rig->keyboard.events.isEmpty());
    QCOMPARE(rig->clipboard.reads, 0);
    QVERIFY(rig->browser.calls.isEmpty());
  }

  void copiesLooksUpAndComesForward_data() {
    QTest::addColumn<QString>("copied");
    QTest::newRow("word") << "Haus";
    QTest::newRow("blanks and a line break kept") << "  rock & roll\n ";
    QTest::newRow("non-ASCII") << "Bär";
  }
  void copiesLooksUpAndComesForward() {
    QFETCH(QString, copied);
    auto rig = MakeRig([&](FormRig& r) {
      r.clipboard.copies = copied;
      r.clipboard.lateBy = 3;  // the copy lands a few polls after the keys
      r.keyboard.heldPolls = 2;  // the user still holds the hotkey a moment
    });
    TForm1& form = *rig->form;
    form.ShowAtStart();
    form.showMinimized();
    QTRY_VERIFY(!form.isVisible());  // in the tray
    form.Editbox1->setText("old");
    PressHotKey(*rig);
    QCOMPARE(rig->keyboard.events, kCopyKeys);  // after the release, exactly four events
    QCOMPARE(form.Editbox1->text(), copied);
    QCOMPARE(rig->browser.calls.filter("Navigate").size(), 1);
    QVERIFY(rig->browser.calls.filter("Navigate")[0].startsWith("Navigate https://dict.leo.org/?search="));
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QVERIFY(rig->boxes.shown.isEmpty());
  }

  void indexDoesNotMatter() {
    auto rig = MakeRig([](FormRig& r) { r.clipboard.copies = "Haus"; });
    rig->form->HotKeyManager1HotKeyPressed(kCtrlAltF12, 1);
    QCOMPARE(rig->form->Editbox1->text(), "Haus");
  }

  void nothingCopied_data() {
    QTest::addColumn<QVariant>("selection");
    QTest::addColumn<QString>("taken");
    QTest::newRow("selected text") << QVariant("Baum") << "Baum";
    QTest::newRow("no selection: clipboard as it is") << QVariant() << "earlier";
    QTest::newRow("empty selection: clipboard as it is") << QVariant("") << "earlier";
  }
  void nothingCopied() {
    QFETCH(QVariant, selection);
    QFETCH(QString, taken);
    auto rig = MakeRig([&](FormRig& r) {
      r.clipboard.text = "earlier";
      if (selection.isValid()) r.clipboard.selection = selection.toString();
    });
    PressHotKey(*rig);
    QCOMPARE(rig->form->Editbox1->text(), taken);
  }

  void emptyTextAskedBeforeWindowComes() {
    auto rig = MakeRig([](FormRig& r) { r.clipboard.copies = ""; });
    TForm1& form = *rig->form;
    form.ShowAtStart();
    form.showMinimized();
    QTRY_VERIFY(!form.isVisible());
    bool visibleWhileAsked = true;
    rig->boxes.whileOpen = [&] { visibleWhileAsked = form.isVisible(); };
    PressHotKey(*rig);
    QCOMPARE(rig->boxes.shown.size(), 1);
    QCOMPARE(rig->boxes.shown[0].text, "Insert a text to translation");
    QVERIFY(!visibleWhileAsked);
    QVERIFY(form.isVisible());
  }

  void unreadableClipboard() {
    auto rig = MakeRig([](FormRig& r) {
      r.clipboard.copies = "Haus";
      r.clipboard.unreadable = true;
    });
    TForm1& form = *rig->form;
    form.Editbox1->setText("kept");
    PressHotKey(*rig);
    QCOMPARE(rig->boxes.shown.size(), 1);
    QCOMPARE(rig->boxes.shown[0].text, "Cannot open clipboard.");
    QCOMPARE(rig->boxes.shown[0].icon, platform::BoxIcon::Error);
    QCOMPARE(form.Editbox1->text(), "kept");
    QVERIFY(rig->browser.calls.isEmpty());
    QVERIFY(!form.isVisible());
    // The next press works again.
    rig->clipboard.unreadable = false;
    PressHotKey(*rig);
    QCOMPARE(form.Editbox1->text(), "Haus");
  }

  void pressDuringWaitIsIgnored() {
    auto rig = MakeRig([](FormRig& r) {
      r.clipboard.copies = "Haus";
      r.clipboard.lateBy = 5;
    });
    rig->clipboard.whileLate = [&] { PressHotKey(*rig); };
    PressHotKey(*rig);
    QCOMPARE(rig->keyboard.events, kCopyKeys);
    QCOMPARE(rig->browser.calls.filter("Navigate").size(), 1);
  }

  void browserFailureStopsBeforeWindow() {
    auto rig = MakeRig([](FormRig& r) {
      r.clipboard.copies = "Haus";
      r.browser.next = platform::BrowserResult::Failure(0x80004005u, "Navigation refused");
    });
    PressHotKey(*rig);
    QCOMPARE(rig->boxes.shown.size(), 1);
    QCOMPARE(rig->boxes.shown[0].text, "Navigation refused.");
    QVERIFY(!rig->form->isVisible());
  }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
