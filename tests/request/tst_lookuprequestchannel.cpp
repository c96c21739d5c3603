#include <QtTest>
#include "Waits.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "request/LookupRequest.h"
#include "request/LookupRequestChannel.h"

using request::LookupRequestChannel;

namespace {

bool HandOver(const QString& path, int timeoutMs, const std::string& token = {}) {
  return request::HandOverLookupRequest(QFile::encodeName(path).toStdString(), timeoutMs, token);
}

// A socket's place in a folder of the test's own.
struct SocketPlace {
  QTemporaryDir dir;
  const QString path = dir.filePath("quorvel-x");
};

// A program's listening side, counting the requests it takes and keeping
// the tokens they carried.
struct Listener {
  LookupRequestChannel channel;
  int requests = 0;
  std::vector<std::string> tokens;
  Listener() {
    channel.onRequest = [this](const std::string& token) {
      ++requests;
      tokens.push_back(token);
    };
  }
};

// Hands a request over from another thread, as the second process would,
// while this thread's event loop serves the listening side.
bool HandOverWhileServing(const QString& path, int timeoutMs = 5000, const std::string& token = {}) {
  auto result = std::async(std::launch::async, [=] { return HandOver(path, timeoutMs, token); });
  while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return result.get();
}

// A socket file with nobody behind it, as a program that was killed leaves.
bool LeaveDeadSocket(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound && QFileInfo::exists(path);
}

}  // namespace

class TestLookupRequestChannel : public QObject {
  Q_OBJECT

 private slots:
  void socketPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("path");
    QTest::newRow("runtime folder, Wayland") << "/run/user/1000" << "wayland-1" << "/run/user/1000/quorvel-wayland-1";
    QTest::newRow("runtime folder, X11") << "/run/user/1000" << ":0" << "/run/user/1000/quorvel-_0";
    QTest::newRow("display given as a path") << "/run/user/1000" << "/run/w/wayland-0"
                                             << "/run/user/1000/quorvel-_run_w_wayland-0";
    QTest::newRow("private folder") << "/tmp/quorvel-1000/" << ":1.0" << "/tmp/quorvel-1000/quorvel-_1.0";
    QTest::newRow("no display") << "/tmp/quorvel-1000" << "" << "/tmp/quorvel-1000/quorvel-none";
  }
  void socketPath() {
    QFETCH(QString, folder);
    QFETCH(QString, display);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(request::LookupRequestSocketPath(folder.toStdString(), display.toStdString())),
             path);
    QCOMPARE(QString::fromStdString(request::ChannelLockPath(path.toStdString())), path + ".lock");
  }

  // What counts as a request line (without its newline).
  // Which folders may hold the socket.
  void folderRules_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("runtimeUsable");
    QTest::addColumn<bool>("privateUsable");
    QTest::newRow("own, 0700") << true << true << 1000u << 0700u << true << true << true;
    QTest::newRow("own, open to the group") << true << true << 1000u << 0750u << true << true << false;
    QTest::newRow("own, open to all") << true << true << 1000u << 0777u << true << true << false;
    QTest::newRow("own, not writable") << true << true << 1000u << 0500u << false << false << true;
    QTest::newRow("another user's") << true << true << 1001u << 0700u << true << false << false;
    QTest::newRow("root's") << true << true << 0u << 0700u << false << false << false;
    QTest::newRow("a link or file") << true << false << 1000u << 0700u << true << false << false;
    QTest::newRow("missing") << false << false << 0u << 0u << false << false << false;
  }
  void folderRules() {
    QFETCH(bool, exists);
    QFETCH(bool, directory);
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(bool, writable);
    QFETCH(bool, runtimeUsable);
    QFETCH(bool, privateUsable);
    request::FolderCheck check;
    check.exists = exists;
    check.directory = directory;
    check.owner = owner;
    check.mode = mode;
    QCOMPARE(request::RuntimeFolderUsable(check, 1000, writable), runtimeUsable);
    QCOMPARE(request::PrivateFolderUsable(check, 1000), privateUsable);
  }

  // The folder chosen for the socket, from what is found in place.
  void channelFolder_data() {
    QTest::addColumn<QString>("runtime");  // "ok", "none", "readonly", "file"
    QTest::addColumn<QString>("atName");   // what is at <temp>/quorvel-<uid>: "none", "dir", "open", "file", "link"
    QTest::addColumn<QString>("chosen");   // "runtime", "name", "other", "none"
    QTest::newRow("runtime folder") << "ok" << "none" << "runtime";
    QTest::newRow("no runtime folder: own folder made") << "none" << "none" << "name";
    QTest::newRow("runtime folder not writable") << "readonly" << "none" << "name";
    QTest::newRow("runtime folder a file") << "file" << "none" << "name";
    QTest::newRow("own private folder there") << "none" << "dir" << "name";
    QTest::newRow("folder open to others: another name") << "none" << "open" << "other";
    QTest::newRow("a file at the name: another name") << "none" << "file" << "other";
    QTest::newRow("a link at the name: another name") << "none" << "link" << "other";
  }
  void channelFolder() {
    QFETCH(QString, runtime);
    QFETCH(QString, atName);
    QFETCH(QString, chosen);
    QTemporaryDir root;
    const QString runtimeDir = root.filePath("run");
    const QString temp = root.filePath("tmp");
    QVERIFY(QDir().mkpath(temp));
    if (runtime == "ok" || runtime == "readonly") QVERIFY(QDir().mkpath(runtimeDir));
    if (runtime == "readonly") QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::ExeOwner));
    if (runtime == "file") QVERIFY(QFile(runtimeDir).open(QIODevice::WriteOnly));
    const QString name = temp + "/quorvel-" + QString::number(getuid());
    if (atName == "dir") QCOMPARE(mkdir(QFile::encodeName(name).constData(), 0700), 0);
    if (atName == "open") {
      QCOMPARE(mkdir(QFile::encodeName(name).constData(), 0700), 0);
      QCOMPARE(chmod(QFile::encodeName(name).constData(), 0777), 0);
    }
    if (atName == "file") QVERIFY(QFile(name).open(QIODevice::WriteOnly));
    if (atName == "link") QVERIFY(QFile::link(root.path(), name));
    const bool runningAsRoot = getuid() == 0;
    if (runtime == "readonly" && runningAsRoot) QSKIP("root writes any folder");
    const QString folder = QString::fromStdString(
        request::ChannelFolder(QFile::encodeName(runtimeDir).toStdString(), QFile::encodeName(temp).toStdString(), getuid()));
    if (runtime == "readonly") QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (chosen == "runtime") QCOMPARE(folder, runtimeDir);
    if (chosen == "name") QCOMPARE(folder, name);
    if (chosen == "other") QCOMPARE(folder, name + "-1");
    if (chosen != "runtime") {
      const request::FolderCheck check = request::CheckFolder(QFile::encodeName(folder).toStdString());
      QVERIFY(request::PrivateFolderUsable(check, getuid()));
    }
    // Nothing found there was changed or removed.
    if (atName == "open") QCOMPARE(QFileInfo(name).permissions() & QFile::WriteOther, QFile::WriteOther);
    if (atName == "file") QVERIFY(QFileInfo(name).isFile());
    if (atName == "link") QVERIFY(QFileInfo(name).isSymLink());
  }

  // One holder of the lock at a time; it is free again once closed.
  void lockHasOneHolder() {
    SocketPlace place;
    const std::string path = QFile::encodeName(place.path).toStdString();
    const int first = request::TryTakeChannelLock(path);
    QVERIFY(first >= 0);
    QCOMPARE(request::TryTakeChannelLock(path), -1);
    close(first);
    const int second = request::TryTakeChannelLock(path);
    QVERIFY(second >= 0);
    close(second);
    QCOMPARE(request::TryTakeChannelLock(""), -1);
  }

  void lockFileOfSomethingElseIsNotTaken() {
    SocketPlace place;
    const QString lock = place.path + ".lock";
    QVERIFY(QFile::link("/etc/passwd", lock));
    QCOMPARE(request::TryTakeChannelLock(QFile::encodeName(place.path).toStdString()), -1);
  }

  void peerOfThisUser() {
    int pair[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    QVERIFY(request::PeerIsThisUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    QVERIFY(!request::PeerIsThisUser(-1));
  }

  void nobodyListening() {
    SocketPlace place;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!HandOver(place.path, 5000));
    QVERIFY(timer.elapsed() < 4000);  // no socket: known at once, not at the deadline
  }

  void requestReachesTheListener() {
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 1, kWaitMs);
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 2, kWaitMs);
  }

  void secondProgramDoesNotListen() {
    SocketPlace place;
    Listener first, second;
    QVERIFY(first.channel.Listen(place.path));
    QVERIFY(!second.channel.Listen(place.path));
    QVERIFY(!second.channel.IsListening());
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(first.requests, 1, kWaitMs);
    QCOMPARE(second.requests, 0);
  }

  void socketOfAnEndedProgramIsTakenOver() {
    SocketPlace place;
    QVERIFY(LeaveDeadSocket(place.path));
    QVERIFY(!HandOver(place.path, 2000));
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 1, kWaitMs);
  }

  void listenerThatNeverAnswersHasNotTakenIt() {
    SocketPlace place;
    QLocalServer silent;
    QVERIFY(silent.listen(place.path));
    QVERIFY(!HandOverWhileServing(place.path, 1000));
  }

  void listenerThatHangsUpHasNotTakenIt() {
    SocketPlace place;
    QLocalServer closing;
    QVERIFY(closing.listen(place.path));
    connect(&closing, &QLocalServer::newConnection, &closing, [&closing] {
      QLocalSocket* client = closing.nextPendingConnection();
      connect(client, &QLocalSocket::readyRead, client, [client] { client->abort(); });
    });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!HandOverWhileServing(place.path, 20000));
    QVERIFY(timer.elapsed() < 15000);  // known when it hangs up, not at the deadline
  }

  // No safe place for the channel: nothing to wait for, and the program is the one.
  void noPlaceNoChannel() {
    Listener program;
    QVERIFY(!program.channel.Listen(QString()));
    QVERIFY(!program.channel.IsListening());
    QVERIFY(program.channel.HoldsChannel());
    QVERIFY(!QFileInfo::exists(".lock"));
  }

  void pathTooLongForASocket() {
    QVERIFY(!HandOver("/tmp/" + QString(200, QLatin1Char('x')), 5000));
  }

  // What the asking side says for the token it has.
  void requestLine_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no token") << QByteArray() << QByteArray("lookup-selection\n");
    QTest::newRow("xdg-activation token") << QByteArray("a1b2c3d4e5f60718293a4b5c6d7e8f90")
                                          << QByteArray("lookup-selection a1b2c3d4e5f60718293a4b5c6d7e8f90\n");
    QTest::newRow("startup id") << QByteArray("gnome-shell/Quorvel/2345-0-host_TIME12345")
                                << QByteArray("lookup-selection gnome-shell/Quorvel/2345-0-host_TIME12345\n");
    QTest::newRow("a space: dropped") << QByteArray("two words") << QByteArray("lookup-selection\n");
    QTest::newRow("a newline: dropped") << QByteArray("tok\nlookup-selection") << QByteArray("lookup-selection\n");
    QTest::newRow("not ASCII: dropped") << QByteArray("t\xc3\xa4") << QByteArray("lookup-selection\n");
    QTest::newRow("a control character: dropped") << QByteArray("t\x7f") << QByteArray("lookup-selection\n");
    QTest::newRow("too long: dropped") << QByteArray(1025, 'x') << QByteArray("lookup-selection\n");
    QTest::newRow("longest kept") << QByteArray(1024, 'x')
                                  << QByteArray("lookup-selection ") + QByteArray(1024, 'x') + "\n";
  }
  void requestLine() {
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(request::LookupRequestLine(token.toStdString())), line);
  }

  // What the listening side makes of a line: a request or not, and its token.
  void parsedLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isRequest");
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("the line without a token") << QByteArray("lookup-selection\n") << true << QByteArray();
    QTest::newRow("with a token") << QByteArray("lookup-selection abc-123_X/y:z\n") << true
                                  << QByteArray("abc-123_X/y:z");
    QTest::newRow("two words after it: token dropped") << QByteArray("lookup-selection a b\n") << true
                                                        << QByteArray();
    QTest::newRow("empty token: none") << QByteArray("lookup-selection \n") << true << QByteArray();
    QTest::newRow("control character: token dropped") << QByteArray("lookup-selection a\tb\n") << true
                                                       << QByteArray();
    QTest::newRow("not ASCII: token dropped") << QByteArray("lookup-selection \xc3\xa4\n") << true << QByteArray();
    QTest::newRow("a carriage return: token dropped") << QByteArray("lookup-selection abc\r\n") << true
                                                       << QByteArray();
    QTest::newRow("too long a token: dropped") << QByteArray("lookup-selection ") + QByteArray(1025, 'x') + "\n"
                                               << true << QByteArray();
    QTest::newRow("glued to the word") << QByteArray("lookup-selectionabc\n") << false << QByteArray();
    QTest::newRow("other talk") << QByteArray("something else\n") << false << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
  }
  void parsedLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, isRequest);
    QFETCH(QByteArray, token);
    // The channel takes the newline off; the rest is the parser's.
    QVERIFY(line.isEmpty() || line.endsWith('\n'));
    std::string parsed = "unset";
    QCOMPARE(request::ParseRequestLine(line.left(qMax(0, line.size() - 1)).toStdString(), &parsed), isRequest);
    if (isRequest) QCOMPARE(QByteArray::fromStdString(parsed), token);
  }

  // The token reaches the running program with the request; a request
  // without one, as an older asking side sends, is still taken.
  void tokenReachesTheListener() {
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QVERIFY(HandOverWhileServing(place.path, 5000, "token-of-the-press"));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 1, kWaitMs);
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 2, kWaitMs);
    QVERIFY(HandOverWhileServing(place.path, 5000, "not a token"));
    QTRY_COMPARE_WITH_TIMEOUT(program.requests, 3, kWaitMs);
    QCOMPARE(program.tokens, (std::vector<std::string>{"token-of-the-press", "", ""}));
  }

  // A line sent by another program, byte for byte: taken with or without a
  // token, anything longer than the cap dropped; either way the program hangs up.
  void linesOnTheSocket_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("the old line") << QByteArray("lookup-selection\n") << true << QByteArray();
    QTest::newRow("a token") << QByteArray("lookup-selection tok123\n") << true << QByteArray("tok123");
    QTest::newRow("an invalid token: request without it") << QByteArray("lookup-selection t\x01k\n") << true
                                                          << QByteArray();
    QTest::newRow("a line up to the cap: taken, too long a token dropped")
        << "lookup-selection " + QByteArray(4096 - 18, 'x') + "\n" << true << QByteArray();
    QTest::newRow("one byte over the cap") << "lookup-selection " + QByteArray(4096 - 17, 'x') + "\n" << false
                                           << QByteArray();
    QTest::newRow("a long line without a newline") << QByteArray(1 << 20, 'x') << false << QByteArray();
  }
  void linesOnTheSocket() {
    QFETCH(QByteArray, line);
    QFETCH(bool, taken);
    QFETCH(QByteArray, token);
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QLocalSocket other;
    other.connectToServer(place.path);
    QVERIFY(other.waitForConnected(2000));
    other.write(line);
    QByteArray answer;
    connect(&other, &QLocalSocket::readyRead, &other, [&] { answer += other.readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QLocalSocket::UnconnectedState, kWaitMs);
    QCOMPARE(answer, taken ? QByteArray(request::kLookupTakenLine) : QByteArray());
    if (taken) {
      QTRY_COMPARE_WITH_TIMEOUT(program.requests, 1, kWaitMs);
      QCOMPARE(QByteArray::fromStdString(program.tokens.at(0)), token);
    } else {
      QCOMPARE(program.requests, 0);
    }
  }

  // A line that never ends is dropped once it passes the cap, not read on:
  // the program hangs up long before 64 MiB are sent.
  void endlessLineIsDropped() {
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    const std::string path = QFile::encodeName(place.path).toStdString();
    auto sent = std::async(std::launch::async, [path] {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      qstrncpy(address.sun_path, path.c_str(), sizeof address.sun_path);
      size_t total = 0;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string chunk(64 * 1024, 'x');
        while (total < 64u * 1024 * 1024) {
          const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
          if (n <= 0) break;
          total += static_cast<size_t>(n);
        }
      }
      close(fd);
      return total;
    });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) QCoreApplication::processEvents();
    QVERIFY2(sent.get() < 16u * 1024 * 1024, "the program read on past the cap");
    QCOMPARE(program.requests, 0);
  }

  void otherTalkIsNoRequest() {
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QLocalSocket other;
    other.connectToServer(place.path);
    QVERIFY(other.waitForConnected(2000));
    other.write("something else\n");
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QLocalSocket::UnconnectedState, kWaitMs);
    QCOMPARE(program.requests, 0);
  }
  // The second program takes the channel over once the first ends.
  void secondProgramTakesOverWhenTheFirstEnds() {
    SocketPlace place;
    auto first = std::make_unique<Listener>();
    Listener second;
    int takenOver = 0;
    second.channel.onTakenOver = [&takenOver] { ++takenOver; };
    QVERIFY(first->channel.Listen(place.path));
    QVERIFY(!second.channel.Listen(place.path));
    QVERIFY(first->channel.HoldsChannel());
    QVERIFY(!second.channel.HoldsChannel());
    first.reset();
    QTRY_VERIFY_WITH_TIMEOUT(second.channel.IsListening(), kWaitMs);
    QCOMPARE(takenOver, 1);
    QVERIFY(second.channel.HoldsChannel());
    QVERIFY(HandOverWhileServing(place.path));
    QTRY_COMPARE_WITH_TIMEOUT(second.requests, 1, kWaitMs);
  }

  // A lock taken before (by the asking side of the same process) is used as it is.
  void lockTakenBeforeIsKept() {
    SocketPlace place;
    const int lock = request::TryTakeChannelLock(QFile::encodeName(place.path).toStdString());
    QVERIFY(lock >= 0);
    {
      Listener program;
      QVERIFY(program.channel.Listen(place.path, lock));
      QCOMPARE(request::TryTakeChannelLock(QFile::encodeName(place.path).toStdString()), -1);
    }
    // Ended: socket gone, lock free.
    QVERIFY(!QFileInfo::exists(place.path));
    const int again = request::TryTakeChannelLock(QFile::encodeName(place.path).toStdString());
    QVERIFY(again >= 0);
    close(again);
  }

  // The socket is open to the user alone.
  void socketOpenToTheUserAlone() {
    SocketPlace place;
    Listener program;
    QVERIFY(program.channel.Listen(place.path));
    QCOMPARE(QFileInfo(place.path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
  }
};

QTEST_GUILESS_MAIN(TestLookupRequestChannel)
#include "tst_lookuprequestchannel.moc"
