#include <QtTest>
#include "Waits.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>

#include "request/LookupRequest.h"
#include "request/LookupRequestChannel.h"

using request::LookupRequestChannel;

namespace {

bool HandOver(const QString& path, int timeoutMs) {
  return request::HandOverLookupRequest(QFile::encodeName(path).toStdString(), timeoutMs);
}

// A socket's place in a folder of the test's own.
struct SocketPlace {
  QTemporaryDir dir;
  const QString path = dir.filePath("quorvel-x");
};

// A program's listening side, counting the requests it takes.
struct Listener {
  LookupRequestChannel channel;
  int requests = 0;
  Listener() {
    channel.onRequest = [this] { ++requests; };
  }
};

// Hands a request over from another thread, as the second process would,
// while this thread's event loop serves the listening side.
bool HandOverWhileServing(const QString& path, int timeoutMs = 5000) {
  auto result = std::async(std::launch::async, [=] { return HandOver(path, timeoutMs); });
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
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("path");
    QTest::newRow("runtime folder, Wayland") << "/run/user/1000" << "wayland-1" << "/run/user/1000/quorvel-wayland-1";
    QTest::newRow("runtime folder, X11") << "/run/user/1000" << ":0" << "/run/user/1000/quorvel-_0";
    QTest::newRow("display given as a path") << "/run/user/1000" << "/run/w/wayland-0"
                                             << "/run/user/1000/quorvel-_run_w_wayland-0";
    QTest::newRow("no runtime folder: user in the name") << "" << ":1.0" << "/tmp/quorvel-1000-_1.0";
    QTest::newRow("no display") << "" << "" << "/tmp/quorvel-1000-none";
  }
  void socketPath() {
    QFETCH(QString, runtimeDir);
    QFETCH(QString, display);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(request::LookupRequestSocketPath(runtimeDir.toStdString(), "/tmp", "1000",
                                                                    display.toStdString())),
             path);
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

  void pathTooLongForASocket() {
    QVERIFY(!HandOver("/tmp/" + QString(200, QLatin1Char('x')), 5000));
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
};

QTEST_GUILESS_MAIN(TestLookupRequestChannel)
#include "tst_lookuprequestchannel.moc"
