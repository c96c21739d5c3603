#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "hotkey/HotKeyDefinition.h"
#include "Files.h"

using hotkey::HotKeyDefinition;
using hotkey::HotKeyFileLocation;

namespace {

std::string Std(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

class TestHotKeyDefinitionFile : public QObject {
  Q_OBJECT

 private slots:
  // The file's bytes to the text shown, and an edit back to bytes.
  void roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");  // UTF-8
    QTest::addColumn<bool>("latin1");
    QTest::newRow("ASCII") << QByteArray("Ctrl+F12") << QByteArray("Ctrl+F12") << false;
    QTest::newRow("UTF-8") << QByteArray("Alt+\xC3\x84") << QByteArray("Alt+\xC3\x84") << false;
    QTest::newRow("8-bit") << QByteArray("Alt+\xC4") << QByteArray("Alt+\xC3\x84") << true;
    QTest::newRow("overlong UTF-8 is 8-bit") << QByteArray("\xC0\x80") << QByteArray("\xC3\x80\xC2\x80") << true;
    QTest::newRow("surrogate is 8-bit") << QByteArray("\xED\xA0\x80") << QByteArray("\xC3\xAD\xC2\xA0\xC2\x80") << true;
    QTest::newRow("cut short is 8-bit") << QByteArray("a\xE2\x82") << QByteArray("a\xC3\xA2\xC2\x82") << true;
  }
  void roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);
    QFETCH(bool, latin1);
    bool wasLatin1 = !latin1;
    const std::string text = hotkey::DecodeHotKeyBytes(bytes.toStdString(), &wasLatin1);
    QCOMPARE(QByteArray::fromStdString(text), shown);
    QCOMPARE(wasLatin1, latin1);
    QCOMPARE(QByteArray::fromStdString(hotkey::EncodeHotKeyText(text, latin1)), bytes);
  }

  void characterBeyondOneByteIsUtf8() {
    QCOMPARE(hotkey::EncodeHotKeyText("Alt+\xE2\x82\xAC", true), std::string("Alt+\xE2\x82\xAC"));
  }

  // An edited text that cannot be written: the file and the reason are told.
  void saveFails_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // a part of it
    QTest::newRow("a file where the folder should be") << "file-as-folder" << "is not a folder";
    QTest::newRow("a folder where the file should be") << "folder-as-file" << "Is a directory";
    QTest::newRow("read-only folder") << "read-only" << "Permission denied";
  }
  void saveFails() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "read-only" && getuid() == 0) QSKIP("root writes any folder");
    QTemporaryDir root;
    QString file = root.filePath("config/quorvel/hotkey.txt");
    if (kind == "file-as-folder") WriteAll(root.filePath("config"), "x");
    if (kind == "folder-as-file") QVERIFY(QDir(root.path()).mkpath("config/quorvel/hotkey.txt"));
    if (kind == "read-only") {
      QVERIFY(QDir(root.path()).mkpath("config/quorvel"));
      QVERIFY(QFile::setPermissions(root.filePath("config/quorvel"), QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto location = HotKeyFileLocation::Find("/nonexistent/bin", false, {"/nonexistent", Std(root.filePath("config")), ""}, "");
    HotKeyDefinition definition(location);
    try {
      QVERIFY(!definition.Read());
    } catch (const std::runtime_error&) {
      QCOMPARE(kind, QString("folder-as-file"));  // said at start already
    }
    auto result = definition.Save("Alt+F9");
    QVERIFY(result.needed);
    QVERIFY(result.edited);
    QVERIFY(!result.saved);
    QVERIFY(!result.repeated);
    QCOMPARE(QString::fromStdString(result.file), file);
    QVERIFY2(QString::fromStdString(result.reason).contains(reason), result.reason.c_str());
    // The same text once more: already said.
    result = definition.Save("Alt+F9");
    QVERIFY(!result.saved);
    QVERIFY(result.repeated);
    if (kind == "read-only") QFile::setPermissions(root.filePath("config/quorvel"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void uneditedIsNotWritten() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("hotkey.txt"), "Ctrl+F12\r\nmore");
    HotKeyDefinition definition(HotKeyFileLocation::BesideExecutable(Std(dir.path())));
    QVERIFY(definition.Read());
    QCOMPARE(definition.Text(), std::string("Ctrl+F12"));
    QVERIFY(definition.Code() != 0);
    const auto result = definition.Save("Ctrl+F12");
    QVERIFY(!result.needed);
    QCOMPARE(ReadAll(dir.filePath("hotkey.txt")), QByteArray("Ctrl+F12\r\nmore"));
  }

  // An edit of a copy read beside a read-only executable goes to the user's file.
  void editOfTheExecutablesCopyGoesToTheUsersFile() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("bin"));
    WriteAll(root.filePath("bin/hotkey.txt"), "Ctrl+F12\r\n");
    const auto location = HotKeyFileLocation::Find(Std(root.filePath("bin")), false,
                                                   {"/nonexistent", Std(root.filePath("config")), ""}, "");
    {
      HotKeyDefinition definition(location);
      QVERIFY(definition.Read());
      QCOMPARE(definition.Text(), std::string("Ctrl+F12"));
      QVERIFY(definition.Save("Alt+F9").saved);
    }
    QCOMPARE(ReadAll(root.filePath("config/quorvel/hotkey.txt")), QByteArray("Alt+F9\r\n"));
    QCOMPARE(ReadAll(root.filePath("bin/hotkey.txt")), QByteArray("Ctrl+F12\r\n"));
    // The next start reads the user's file.
    HotKeyDefinition next(location);
    QVERIFY(next.Read());
    QCOMPARE(next.Text(), std::string("Alt+F9"));
  }

  // The text last told is saved by an end that runs no destructor.
  void lastTextIsSaved() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("hotkey.txt"), "Ctrl+F12\r\n");
    HotKeyDefinition definition(HotKeyFileLocation::BesideExecutable(Std(dir.path())));
    QVERIFY(definition.Read());
    definition.SaveLastText();  // nothing told: nothing written
    QCOMPARE(ReadAll(dir.filePath("hotkey.txt")), QByteArray("Ctrl+F12\r\n"));
    definition.SetCurrentText("Shift+F3");
    definition.SaveLastText();
    QCOMPARE(ReadAll(dir.filePath("hotkey.txt")), QByteArray("Shift+F3\r\n"));
  }
};

QTEST_GUILESS_MAIN(TestHotKeyDefinitionFile)
#include "tst_hotkeydefinition.moc"
