#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

  void longestLine_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("longest line, CR LF") << QByteArray(int(kMaxHotKeyLine), 'x') + "\r\n";
    QTest::newRow("longest line, no line end") << QByteArray(int(kMaxHotKeyLine), 'x');
    QTest::newRow("longest line, then more lines") << QByteArray(int(kMaxHotKeyLine), 'x') + "\n" + QByteArray(1 << 20, 'y');
  }
  void longestLine() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("hotkey.txt"), content);
    QCOMPARE(ReadHotKeyFile(dir.filePath("hotkey.txt").toStdString()).text.size(), kMaxHotKeyLine);
  }

  // Whatever is not a plain file with a line of sensible length is refused
  // at once, never waited for or read to the end.
  void refused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("named pipe without writer") << "fifo";
    QTest::newRow("link to an endless device") << "zero";
    QTest::newRow("first line too long") << "long";
    QTest::newRow("too long, even in CRs") << "crs";
    QTest::newRow("no permission") << "mode000";
  }
  void refused() {
    QFETCH(QString, kind);
    if (kind == "mode000" && geteuid() == 0) QSKIP("root reads any file");
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkey.txt");
    const QByteArray native = QFile::encodeName(path);
    if (kind == "directory") QVERIFY(QDir(dir.path()).mkdir("hotkey.txt"));
    if (kind == "fifo") QCOMPARE(mkfifo(native.constData(), 0600), 0);
    if (kind == "zero") QVERIFY(QFile::link("/dev/zero", path));
    if (kind == "long") WriteBytes(path, QByteArray(int(kMaxHotKeyLine) + 1, 'x') + "\r\n");
    if (kind == "crs") WriteBytes(path, "F12" + QByteArray(int(kMaxHotKeyLine) + 1, '\r') + "\n");
    if (kind == "mode000") {
      WriteBytes(path, "F12\r\n");
      QVERIFY(QFile::setPermissions(path, {}));
    }
    try {
      ReadHotKeyFile(path.toStdString());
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

  // A link stays a link; the file it leads to takes the text and keeps its mode.
  void writeThroughLink_data() {
    QTest::addColumn<QString>("target");  // relative to the link's folder
    QTest::addColumn<int>("mode");
    QTest::newRow("relative link") << "real.txt" << 0600;
    QTest::newRow("link into another folder") << "store/real.txt" << 0640;
    QTest::newRow("link to a link") << "second" << 0644;
    QTest::newRow("dangling link: the target is made") << "store/new.txt" << -1;
  }
  void writeThroughLink() {
    QFETCH(QString, target);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("store"));
    QString real = dir.filePath(target);
    if (target == "second") {
      real = dir.filePath("store/real.txt");
      QVERIFY(QFile::link("store/real.txt", dir.filePath("second")));
    }
    if (mode >= 0) {
      WriteBytes(real, "Ctrl+F12\r\n");
      QCOMPARE(chmod(QFile::encodeName(real).constData(), mode_t(mode)), 0);
    }
    QCOMPARE(symlink(target.toUtf8().constData(), QFile::encodeName(dir.filePath("hotkey.txt")).constData()), 0);
    QVERIFY(WriteHotKeyFile(dir.filePath("hotkey.txt").toStdString(), "Alt+F9"));
    QVERIFY(QFileInfo(dir.filePath("hotkey.txt")).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("Alt+F9\r\n"));
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(real).constData(), &info), 0);
    if (mode >= 0) QCOMPARE(int(info.st_mode & 07777), mode);
    QCOMPARE(QDir(QFileInfo(real).path()).entryList(QDir::Files).filter(".tmp"), QStringList());
  }

  // A pipe (or a device) is never replaced by a file.
  void neverReplacesSpecialFiles() {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(QFile::link("pipe", dir.filePath("hotkey.txt")));
    QVERIFY(!WriteHotKeyFile(dir.filePath("hotkey.txt").toStdString(), "Alt+F9"));
    struct stat info;
    QCOMPARE(lstat(fifo.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList({"hotkey.txt", "pipe"}));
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
