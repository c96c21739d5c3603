#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "fakes/FormRig.h"
#include "Files.h"

namespace {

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
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "Ctrl+F12") << QChar(0xFEFF) + QString("Ctrl+F12")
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
    QTest::newRow("as read: left as it is") << QByteArray("Ctrl+F12") << QString() << QByteArray("Ctrl+F12");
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

  // A start and an end without an edit leave the file byte for byte as it was.
  void unedited_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not UTF-8") << QByteArray("\xE4\xF6\xFC+F12\r\n");
    QTest::newRow("second line") << QByteArray("Ctrl+F12\r\nShift+F1\r\n");
    QTest::newRow("LF, Ctrl-Z, lone CR") << QByteArray("Ct\rrl+F12\x1Arest\n");
    QTest::newRow("longest line") << QByteArray(64 * 1024, 'x') + "\r\nmore";
  }
  void unedited() {
    QFETCH(QByteArray, content);
    for (const bool throughLink : {false, true}) {
      Folder folder("<none>");
      const QString real = throughLink ? folder.dir.filePath("real.txt") : folder.File();
      WriteAll(real, content);
      if (throughLink) QVERIFY(QFile::link("real.txt", folder.File()));
      { FormRig rig({}, folder.dir.path()); }
      QCOMPARE(ReadAll(real), content);
      QCOMPARE(QFileInfo(folder.File()).isSymLink(), throughLink);
      QCOMPARE(QDir(folder.dir.path()).entryList(QDir::Files).size(), throughLink ? 2 : 1);
    }
  }

  // Edited: what the file's bytes were read as, they are written as.
  void editedKeepsTheEncoding_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("8-bit stays 8-bit") << QByteArray("Alt+\xC4") << QString::fromUtf8("Alt+Ä")
                                       << QString::fromUtf8("Alt+Ö") << QByteArray("Alt+\xD6\r\n");
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("Alt+\xC3\x84") << QString::fromUtf8("Alt+Ä")
                                       << QString::fromUtf8("Alt+Ö") << QByteArray("Alt+\xC3\x96\r\n");
    QTest::newRow("8-bit, a character beyond it: UTF-8") << QByteArray("Alt+\xC4") << QString::fromUtf8("Alt+Ä")
                                                         << QString::fromUtf8("Alt+€") << QByteArray("Alt+\xE2\x82\xAC\r\n");
  }
  void editedKeepsTheEncoding() {
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    Folder folder(content);
    {
      FormRig rig({}, folder.dir.path());
      QCOMPARE(rig.form->edt1->text(), shown);
      rig.form->edt1->setText(typed);
    }
    QCOMPARE(ReadAll(folder.File()), written);
  }

  void editedThroughLinkKeepsLinkAndMode() {
    Folder folder("<none>");
    WriteAll(folder.dir.filePath("real.txt"), "Ctrl+F12\r\n");
    QVERIFY(QFile::setPermissions(folder.dir.filePath("real.txt"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link("real.txt", folder.File()));
    {
      FormRig rig({}, folder.dir.path());
      rig.form->edt1->setText("Alt+F9");
    }
    QVERIFY(QFileInfo(folder.File()).isSymLink());
    QCOMPARE(ReadAll(folder.dir.filePath("real.txt")), QByteArray("Alt+F9\r\n"));
    QCOMPARE(QFile::permissions(folder.dir.filePath("real.txt")),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  }

  // A pipe or an endless device as hotkey.txt: the box of an unreadable file,
  // at once; the window still comes, and the exit leaves the name alone.
  void notAPlainFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("first line over 64 KiB") << "long";
  }
  void notAPlainFile() {
    QFETCH(QString, kind);
    Folder folder("<none>");
    if (kind == "fifo") QCOMPARE(mkfifo(QFile::encodeName(folder.File()).constData(), 0600), 0);
    if (kind == "zero") QVERIFY(QFile::link("/dev/zero", folder.File()));
    if (kind == "long") WriteAll(folder.File(), QByteArray(64 * 1024 + 1, 'x'));
    QElapsedTimer timer;
    timer.start();
    {
      FormRig rig({}, folder.dir.path());
      QCOMPARE(rig.boxes.shown.size(), 1);
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
      QCOMPARE(rig.boxes.shown[0].caption, "quorvel");
      QVERIFY2(rig.boxes.shown[0].text.contains("hotkey.txt"), qPrintable(rig.boxes.shown[0].text));
      QVERIFY(rig.form->edt1->text().isEmpty());
      QVERIFY(rig.hotkeys.calls.isEmpty());
      rig.form->edt1->setText("Alt+F9");  // typed after such a start: written only to a plain file
    }
    struct stat info;
    QCOMPARE(lstat(QFile::encodeName(folder.File()).constData(), &info), 0);
    if (kind == "fifo") QVERIFY(S_ISFIFO(info.st_mode));
    if (kind == "zero") QVERIFY(S_ISLNK(info.st_mode));
    if (kind == "long") QCOMPARE(ReadAll(folder.File()), QByteArray("Alt+F9\r\n"));
  }

  // Installed: the default is shown until the user has a file of their own;
  // an edit goes to the user's file, the default stays.
  void userFileBesideInstalledDefault_data() {
    QTest::addColumn<bool>("userFile");
    QTest::addColumn<QString>("typed");  // null: no edit
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("userAfter");
    QTest::newRow("no user file, no edit") << false << QString() << "Ctrl+Alt+Q" << QByteArray("<none>");
    QTest::newRow("no user file, edited") << false << "Alt+F9" << "Ctrl+Alt+Q" << QByteArray("Alt+F9\r\n");
    QTest::newRow("user file, edited") << true << "Alt+F9" << "Shift+F1" << QByteArray("Alt+F9\r\n");
  }
  void userFileBesideInstalledDefault() {
    QFETCH(bool, userFile);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, userAfter);
    QTemporaryDir root;
    const QString user = root.filePath("config/quorvel/hotkey.txt");
    const QString installed = root.filePath("share/quorvel/hotkey.txt");
    QVERIFY(QDir(root.path()).mkpath("share/quorvel"));
    WriteAll(installed, "Ctrl+Alt+Q\r\n");
    if (userFile) {
      QVERIFY(QDir(root.path()).mkpath("config/quorvel"));
      WriteAll(user, "Shift+F1\r\n");
    }
    const auto location = hotkey::HotKeyFileLocation::Find(
        "/nonexistent/bin", false, {"/nonexistent", root.filePath("config").toStdString(), root.filePath("etc").toStdString()},
        root.filePath("share/quorvel").toStdString());
    {
      FormRig rig({}, {}, [&](FormRig&) {}, location);
      QCOMPARE(rig.form->edt1->text(), shown);
      QCOMPARE(rig.hotkeys.calls.size(), 1);
      if (!typed.isNull()) rig.form->edt1->setText(typed);
    }
    QCOMPARE(ReadAll(user), userAfter);
    QCOMPARE(ReadAll(installed), QByteArray("Ctrl+Alt+Q\r\n"));
  }

  // A session manager's request to save writes the text then; the exit after
  // it has nothing left to write.
  void commitDataWritesNow() {
    Folder folder("Ctrl+F12\r\n");
    FormRig rig({}, folder.dir.path());
    rig.form->edt1->setText("Alt+F9");
    rig.form->CommitData();
    QCOMPARE(ReadAll(folder.File()), QByteArray("Alt+F9\r\n"));
    WriteAll(folder.File(), "changed elsewhere\r\n");
    rig.form.reset();
    QCOMPARE(ReadAll(folder.File()), QByteArray("changed elsewhere\r\n"));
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
  // A typed hotkey that cannot be written is told at Close, naming the file
  // and why; an unedited one is not.
  void unsavableEditIsToldAtClose_data() {
    QTest::addColumn<QString>("typed");  // null: no edit
    QTest::addColumn<int>("boxes");
    QTest::newRow("edited") << "Alt+F9" << 1;
    QTest::newRow("unedited") << QString() << 0;
  }
  void unsavableEditIsToldAtClose() {
    QFETCH(QString, typed);
    QFETCH(int, boxes);
    QTemporaryDir root;
    WriteAll(root.filePath("config"), "a file where the folder should be");
    const auto location = hotkey::HotKeyFileLocation::Find("/nonexistent/bin", false,
                                                           {"/nonexistent", root.filePath("config").toStdString(), ""}, "");
    FormRig rig({}, {}, [&](FormRig&) {}, location);
    if (!typed.isNull()) rig.form->edt1->setText(typed);
    rig.form->show();
    rig.form->close();
    QCOMPARE(rig.boxes.shown.size(), boxes);
    QCOMPARE(rig.terminated, 1);
    if (boxes) {
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
      QVERIFY2(rig.boxes.shown[0].text.contains(root.filePath("config/quorvel/hotkey.txt")), qPrintable(rig.boxes.shown[0].text));
      QVERIFY2(rig.boxes.shown[0].text.contains("is not a folder"), qPrintable(rig.boxes.shown[0].text));
      QVERIFY(rig.boxes.shown[0].text.contains(typed));
    }
    rig.form.reset();  // the end tries again, and says nothing more
    QCOMPARE(rig.boxes.shown.size(), boxes);
  }
};

QTEST_MAIN(TestHotKeyDefinition)
#include "tst_hotkeydefinition.moc"
