#include <QtTest>

#include <set>

#include "hotkey/HotKeyFileLocation.h"

using hotkey::HotKeyFileLocation;

class TestHotKeyFileLocation : public QObject {
  Q_OBJECT

 private slots:
  void find_data() {
    QTest::addColumn<bool>("exeDirIsUsers");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("configDirs");
    QTest::addColumn<QString>("userFile");
    QTest::addColumn<QStringList>("defaults");
    QTest::newRow("the user's folder: beside the executable") << true << "/c" << "/x" << "/opt/q/bin/hotkey.txt"
                                                              << QStringList();
    QTest::newRow("installed, no variables") << false << "" << "" << "/home/u/.config/quorvel/hotkey.txt"
                                             << QStringList({"/opt/q/bin/hotkey.txt", "/etc/xdg/quorvel/hotkey.txt",
                                                            "/opt/q/share/quorvel/hotkey.txt"});
    QTest::newRow("installed, XDG folders") << false << "/c" << "/x:/y/" << "/c/quorvel/hotkey.txt"
                                            << QStringList({"/opt/q/bin/hotkey.txt", "/x/quorvel/hotkey.txt", "/y/quorvel/hotkey.txt",
                                                            "/opt/q/share/quorvel/hotkey.txt"});
    QTest::newRow("relative paths are ignored") << false << "rel" << "rel:/x::" << "/home/u/.config/quorvel/hotkey.txt"
                                                << QStringList({"/opt/q/bin/hotkey.txt", "/x/quorvel/hotkey.txt",
                                                               "/opt/q/share/quorvel/hotkey.txt"});
  }
  void find() {
    QFETCH(bool, exeDirIsUsers);
    QFETCH(QString, configHome);
    QFETCH(QString, configDirs);
    QFETCH(QString, userFile);
    QFETCH(QStringList, defaults);
    const HotKeyFileLocation::Environment environment{"/home/u", configHome.toStdString(), configDirs.toStdString()};
    const auto location = HotKeyFileLocation::Find("/opt/q/bin", exeDirIsUsers, environment, "/opt/q/share/quorvel");
    QCOMPARE(QString::fromStdString(location.UserFile()), userFile);
    QStringList found;
    for (const auto& file : location.Defaults()) found << QString::fromStdString(file);
    QCOMPARE(found, defaults);
    QCOMPARE(location.CreatesFolder(), !exeDirIsUsers);
  }

  void startFile_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("read");
    QTest::newRow("the user's file first") << QStringList({"/c/quorvel/hotkey.txt", "/x/quorvel/hotkey.txt"})
                                           << "/c/quorvel/hotkey.txt";
    QTest::newRow("then the one beside the executable") << QStringList({"/b/hotkey.txt", "/x/quorvel/hotkey.txt"})
                                                        << "/b/hotkey.txt";
    QTest::newRow("then the configuration folders") << QStringList({"/x/quorvel/hotkey.txt", "/d/hotkey.txt"})
                                                    << "/x/quorvel/hotkey.txt";
    QTest::newRow("then the data folder") << QStringList({"/d/hotkey.txt"}) << "/d/hotkey.txt";
    QTest::newRow("nothing: the user's file") << QStringList() << "/c/quorvel/hotkey.txt";
  }
  void startFile() {
    QFETCH(QStringList, existing);
    QFETCH(QString, read);
    const auto location = HotKeyFileLocation::Find("/b", false, {"/h", "/c", "/x"}, "/d");
    const auto exists = [&](const std::string& path) { return existing.contains(QString::fromStdString(path)); };
    QCOMPARE(QString::fromStdString(location.StartFile(exists)), read);
  }

  void besideExecutable() {
    const auto location = HotKeyFileLocation::BesideExecutable("/b/");
    QCOMPARE(location.UserFile(), std::string("/b/hotkey.txt"));
    QVERIFY(location.Defaults().empty());
    QVERIFY(!location.CreatesFolder());
    QCOMPARE(location.StartFile([](const std::string&) { return false; }), std::string("/b/hotkey.txt"));
  }
};

QTEST_GUILESS_MAIN(TestHotKeyFileLocation)
#include "tst_hotkeyfilelocation.moc"
