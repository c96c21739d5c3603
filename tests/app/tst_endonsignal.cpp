#include <QtTest>

#include <unistd.h>

#include <csignal>

#include "app/EndOnSignal.h"

class TestEndOnSignal : public QObject {
  Q_OBJECT

 private slots:
  void eachSignalEndsOnTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
  }
  void eachSignalEndsOnTheEventLoop() {
    QFETCH(int, signal);
    QList<int> received;
    {
      app::EndOnSignal watch({SIGTERM, SIGHUP, SIGINT}, [&](int s) { received << s; });
      QCOMPARE(::kill(::getpid(), signal), 0);  // the process lives on: the handler only writes
      QVERIFY(received.isEmpty());              // nothing runs inside the handler
      QTRY_COMPARE_WITH_TIMEOUT(received, QList<int>{signal}, 30000);
    }
    // Unwatched again: the default action is back.
    struct sigaction now = {};
    QCOMPARE(sigaction(signal, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_DFL);
  }
};

QTEST_GUILESS_MAIN(TestEndOnSignal)
#include "tst_endonsignal.moc"
