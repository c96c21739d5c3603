#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

#include "hotkey/HotKeyFile.h"

using namespace hotkey;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class TestHotKeyFile : public QObject {
  Q_OBJECT

 private slots:
  void path_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/opt/quorvel" << "/opt/quorvel/hotkey.txt";
    QTest::newRow("trailing separator") << "/opt/quorvel/" << "/opt/quorvel/hotkey.txt";
  }
  void path() {
    QFETCH(QString, dir);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(HotKeyFilePath(dir.toStdString())), path);
  }

  void firstLine_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("CR LF") << QByteArray("CTRL+ALT+F12\r\nShift+F1\r\n") << QByteArray("CTRL+ALT+F12");
    QTest::newRow("LF") << QByteArray("CTRL+ALT+F12\nShift+F1") << QByteArray("CTRL+ALT+F12");
    QTest::newRow("no line end") << QByteArray("CTRL+ALT+F12") << QByteArray("CTRL+ALT+F12");
    QTest::newRow("lone CRs dropped") << QByteArray("CT\rRL+ALT\r+F12\r\n") << QByteArray("CTRL+ALT+F12");
    QTest::newRow("CR at end") << QByteArray("CTRL+ALT+F12\r") << QByteArray("CTRL+ALT+F12");
    QTest::newRow("Ctrl-Z ends the line") << QByteArray("CTRL\x1A+ALT+F12\r\n") << QByteArray("CTRL");
    QTest::newRow("Ctrl-Z first") << QByteArray("\x1A" "CTRL") << QByteArray();
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF" "CTRL+ALT+F12\r\n")
                                          << QByteArray("\xEF\xBB\xBF" "CTRL+ALT+F12");
    QTest::newRow("blanks kept") << QByteArray(" Ctrl + F12 \r\n") << QByteArray(" Ctrl + F12 ");
    QTest::newRow("empty first line") << QByteArray("\r\nCTRL+ALT+F12\r\n") << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("line longer than a read") << QByteArray(5000, 'x') + "\r\ny" << QByteArray(5000, 'x');
  }
  void firstLine() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkey.txt");
    WriteBytes(path, content);
    const HotKeyFileLine read = ReadHotKeyFile(path.toStdString());
    QVERIFY(read.exists);
    QCOMPARE(QByteArray::fromStdString(read.text), line);
  }

  void noFile() {
    QTemporaryDir dir;
    const HotKeyFileLine read = ReadHotKeyFile(dir.filePath("hotkey.txt").toStdString());
    QVERIFY(!read.exists);
    QVERIFY(read.text.empty());
  }

  void unreadableFileThrows() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("hotkey.txt"));  // exists, but reading fails
    try {
      ReadHotKeyFile(dir.filePath("hotkey.txt").toStdString());
      QFAIL("no exception");
    } catch (const std::runtime_error& e) {
      QVERIFY2(QByteArray(e.what()).contains("hotkey.txt"), e.what());
    }
  }

  void write_data() {
    QTest::addColumn<QByteArray>("before");  // null: no file before
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("new file") << QByteArray() << QByteArray("CTRL+ALT+F12");
    QTest::newRow("empty text") << QByteArray() << QByteArray();
    QTest::newRow("longer file replaced whole") << QByteArray("Shift+Ctrl+Alt+Win+F12\r\nmore\r\n")
                                                << QByteArray("F1");
    QTest::newRow("blanks kept") << QByteArray("x") << QByteArray(" Ctrl + F12 ");
  }
  void write() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkey.txt");
    if (!before.isNull()) WriteBytes(path, before);
    QVERIFY(WriteHotKeyFile(path.toStdString(), text.toStdString()));
    QCOMPARE(ReadBytes(path), text + "\r\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"hotkey.txt"});
  }

  void cannotCreate_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("no such directory") << "missing/hotkey.txt";
    QTest::newRow("directory is a file") << "plain/hotkey.txt";
    QTest::newRow("name taken by a directory") << "taken/hotkey.txt";
  }
  void cannotCreate() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("plain"), "x");
    QVERIFY(QDir(dir.path()).mkpath("taken/hotkey.txt/inside"));
    QVERIFY(!WriteHotKeyFile(dir.filePath(where).toStdString(), "CTRL+ALT+F12"));
    QCOMPARE(ReadBytes(dir.filePath("plain")), QByteArray("x"));
    QVERIFY(QFileInfo(dir.filePath("taken/hotkey.txt/inside")).isDir());
    QCOMPARE(QDir(dir.filePath("taken")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"hotkey.txt"});
  }

  // A disk that fills up while writing must not cost the old definition.
  void failedWriteKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkey.txt");
    WriteBytes(path, "CTRL+ALT+F12\r\n");
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
      WriteHotKeyFile(path.toStdString(), std::string(100, 'x'));
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);
    QVERIFY(thrown);
    QCOMPARE(ReadBytes(path), QByteArray("CTRL+ALT+F12\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"hotkey.txt"});
  }
};

QTEST_GUILESS_MAIN(TestHotKeyFile)
#include "tst_hotkeyfile.moc"
