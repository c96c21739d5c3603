#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include "fakes/FormRig.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A folder standing for the executable's, with hotkey.txt holding the given
// bytes (or no hotkey.txt for "<none>").
struct Folder {
  QTemporaryDir dir;
  explicit Folder(const QByteArray& content) {
    if (content != "<none>") WriteAll(File(), content);
  }
  QString File() const { return dir.filePath("hotkey.txt"); }
};

}  // namespace

class TestHotKeyDefinition : public QObject {
  Q_OBJECT

 private slots:
  void startUp_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<bool>("wrongBox");
    QTest::newRow("no file") << QByteArray("<none>") << "" << QStringList() << false;
    QTest::newRow("worked example") << QByteArray("CTRL+ALT+F12\r\n") << "CTRL+ALT+F12"
                                    << QStringList({"Register 49152 3 123 CTRL+ALT+F12"}) << false;
    QTest::newRow("blanks and case kept in the box") << QByteArray(" ctrl + Alt +f12 \r\nignored")
                                                     << " ctrl + Alt +f12 " << QStringList({"Register 49152 3 123 CTRL+ALT+F12"})
                                                     << false;
    QTest::newRow("no modifiers") << QByteArray("F12") << "F12" << QStringList({"Register 49152 0 123 F12"}) << false;
    QTest::newRow("not a modifier") << QByteArray("Ctrl+Foo+F12\r\n") << "Ctrl+Foo+F12" << QStringList() << true;
    QTest::newRow("empty line") << QByteArray("\r\n") << "" << QStringList() << true;
    QTest::newRow("empty file") << QByteArray("") << "" << QStringList() << true;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "Ctrl+F12") << "\xEF\xBB\xBF" "Ctrl+F12"
                                     << QStringList() << true;
  }
  void startUp() {
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);
    QFETCH(QStringList, registered);
    QFETCH(bool, wrongBox);
    Folder folder(content);
    FormRig rig({}, folder.dir.path());
    QCOMPARE(rig.form->edt1->text(), shown);
    QCOMPARE(rig.hotkeys.calls, registered);
    QCOMPARE(rig.boxes.shown.size(), wrongBox ? 1 : 0);
    if (wrongBox) {
      QCOMPARE(rig.boxes.shown[0].text, "Wrong HOTKEY defined. \r\nNO hotkey available");
      QCOMPARE(rig.boxes.shown[0].caption, "Description");
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
      QCOMPARE(rig.boxes.shown[0].owner, rig.form.get());
    }
  }

  // A combination that can never fire is named once, at start, in the same
  // kind of box as a wrong definition; nothing stays held.
  void refusalIsSaidOnce_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("server acts on it") << int(platform::HotKeyStatus::kServerAction)
                                       << "The HOTKEY CTRL+ALT+F12 never reaches this program: the display server "
                                          "acts on it itself (for example, it switches to a text console). \r\n"
                                          "Please type another hotkey in the hotkey box; it is used from the next start.";
    QTest::newRow("another program holds it") << int(platform::HotKeyStatus::kTaken)
                                              << "The HOTKEY CTRL+ALT+F12 is already taken by another program. \r\n"
                                                 "Please type another hotkey in the hotkey box; it is used from the "
                                                 "next start.";
    QTest::newRow("no such key") << int(platform::HotKeyStatus::kNoSuchKey)
                                 << "The HOTKEY CTRL+ALT+F12 has no key on this keyboard. \r\nPlease type another "
                                    "hotkey in the hotkey box; it is used from the next start.";
    QTest::newRow("no hotkeys on this desktop")
        << int(platform::HotKeyStatus::kUnsupported)
        << "This desktop offers no global hotkeys to programs: the HOTKEY CTRL+ALT+F12 is not available. \r\n"
           "In the desktop's own keyboard settings, a key can run \"quorvel --lookup-selection\" instead.";
  }
  void refusalIsSaidOnce() {
    QFETCH(int, status);
    QFETCH(QString, text);
    for (bool later : {false, true}) {
      Folder folder("ctrl + alt + f12\r\n");
      FormRig rig({}, folder.dir.path(), [&](FormRig& r) {
        if (later) r.hotkeys.answer.reset();
        else r.hotkeys.answer = platform::HotKeyStatus(status);
      });
      if (later) {
        QVERIFY(rig.boxes.shown.isEmpty());
        rig.hotkeys.Answer(49152, platform::HotKeyStatus(status));  // as a portal answers, after the user chose
      }
      QCOMPARE(rig.boxes.shown.size(), 1);
      QCOMPARE(rig.boxes.shown[0].text, text);
      QCOMPARE(rig.boxes.shown[0].caption, "Description");
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
      QCOMPARE(rig.boxes.shown[0].owner, rig.form.get());
      rig.form.reset();
      QCOMPARE(rig.hotkeys.calls.size(), 1);  // nothing held, nothing to release
    }
  }

  void acceptedLaterIsQuiet() {
    Folder folder("CTRL+ALT+F12\r\n");
    FormRig rig({}, folder.dir.path(), [](FormRig& r) { r.hotkeys.answer.reset(); });
    rig.hotkeys.Answer(49152, platform::HotKeyStatus::kActive);
    QVERIFY(rig.boxes.shown.isEmpty());
    rig.form.reset();
    QCOMPARE(rig.hotkeys.calls, QStringList({"Register 49152 3 123 CTRL+ALT+F12", "Unregister 49152"}));
  }

  void hotKeyReleasedWithTheWindow() {
    Folder folder("CTRL+ALT+F12\r\n");
    FormRig rig({}, folder.dir.path());
    rig.form.reset();
    QCOMPARE(rig.hotkeys.calls, QStringList({"Register 49152 3 123 CTRL+ALT+F12", "Unregister 49152"}));
  }

  void unreadableFileGoesToErrorBox() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("hotkey.txt"));  // exists, but cannot be read as a file
    FormRig rig({}, dir.path());
    QCOMPARE(rig.boxes.shown.size(), 1);
    QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
    QCOMPARE(rig.boxes.shown[0].caption, "quorvel");
    QVERIFY(rig.boxes.shown[0].text.endsWith('.'));
    QVERIFY(rig.form->edt1->text().isEmpty());
    QVERIFY(rig.hotkeys.calls.isEmpty());
  }

  void exitWritesTheBox_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("no file: one empty line") << QByteArray("<none>") << QString() << QByteArray("\r\n");
    QTest::newRow("as read") << QByteArray("Ctrl+F12") << QString() << QByteArray("Ctrl+F12\r\n");
    QTest::newRow("edited") << QByteArray("Ctrl+F12\r\n") << "Shift+F1" << QByteArray("Shift+F1\r\n");
    QTest::newRow("cleared") << QByteArray("Ctrl+F12\r\n") << "" << QByteArray("\r\n");
  }
  void exitWritesTheBox() {
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    Folder folder(content);
    {
      FormRig rig({}, folder.dir.path());
      if (!typed.isNull()) rig.form->edt1->setText(typed);
      // Editing the box changes nothing until the next start.
      QCOMPARE(rig.hotkeys.calls.size(), content.startsWith("Ctrl") ? 1 : 0);
    }
    QCOMPARE(ReadAll(folder.File()), written);
  }

  void failedStartKeepsStoredDefinition() {
    Folder folder("CTRL+ALT+F12\r\n");
    {
      FormRig rig({"abc"}, folder.dir.path());  // the failure ends start-up before the file is read
      QVERIFY(rig.form->edt1->text().isEmpty());
      QVERIFY(rig.hotkeys.calls.isEmpty());
    }
    QCOMPARE(ReadAll(folder.File()), QByteArray("CTRL+ALT+F12\r\n"));
    {
      // What the user typed after such a start is still written.
      FormRig rig({"abc"}, folder.dir.path());
      rig.form->edt1->setText("Alt+F9");
    }
    QCOMPARE(ReadAll(folder.File()), QByteArray("Alt+F9\r\n"));
  }

  void uncreatableFileIsPassedOver() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone");
    {
      FormRig rig({}, missing);
      rig.form->edt1->setText("Ctrl+F12");
    }
    QCOMPARE(ReadAll(missing + "/hotkey.txt"), QByteArray("<none>"));
  }
};

QTEST_MAIN(TestHotKeyDefinition)
#include "tst_hotkeydefinition.moc"
