#include <QtTest>
#include <QTemporaryDir>
#include <csignal>
#include <sys/types.h>

#include "platform/wayland/WaylandSelectionSource.h"
#include "Waits.h"

using platform::CapturedText;
using platform::WaylandSelectionSource;

namespace {

// A wl-paste stand-in: one shell line for the primary selection, one for the
// clipboard; it notes each call, and its process number for the primary.
QString WritePaste(const QTemporaryDir& dir, const QString& primary, const QString& clipboard) {
  const QString path = dir.filePath("wl-paste");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(QStringLiteral("#!/bin/sh\necho \"$*\" >>\"%1/calls\"\n"
                            "if [ \"$1\" = --primary ]; then echo $$ >\"%1/pid\"; %2; else %3; fi\n")
                 .arg(dir.path(), primary, clipboard)
                 .toUtf8());
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return path;
}

QStringList Calls(const QTemporaryDir& dir) {
  QFile file(dir.filePath("calls"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

const QString kNoAnswer = QStringLiteral("Cannot open clipboard");
const QString kTooLarge = QStringLiteral("The selected text is larger than 1 MiB; select less text to look it up");

// A failure in the words of the tables, and back.
QString Word(platform::CaptureFailure failure) {
  switch (failure) {
    case platform::CaptureFailure::kNone: return {};
    case platform::CaptureFailure::kNoAnswer: return kNoAnswer;
    case platform::CaptureFailure::kTooLarge: return kTooLarge;
  }
  return {};
}
platform::CaptureFailure Kind(const QString& word) {
  if (word == kNoAnswer) return platform::CaptureFailure::kNoAnswer;
  if (word == kTooLarge) return platform::CaptureFailure::kTooLarge;
  return platform::CaptureFailure::kNone;
}

}  // namespace

class TestWaylandSelectionSource : public QObject {
  Q_OBJECT

 private slots:
  void capture_data() {
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("copiedAgoMs");  // -1: the desktop tells no clipboard changes
    QTest::addColumn<QString>("expected");  // "<none>": no text; "bytes:N": N bytes of text
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("clipboardAsked");
    const QString none = QStringLiteral("echo 'No selection' >&2; exit 1");
    const QString mib = QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' a");
    const QString overMib = QStringLiteral("head -c 1048577 /dev/zero | tr '\\0' a");
    const QString endless = QStringLiteral("exec yes");
    QTest::newRow("the selection") << "printf 'Bär Straße'" << "printf old" << 100 << "Bär Straße" << "" << false;
    QTest::newRow("no selection, a copy just made: the copy") << none << "printf copied" << 1000 << "copied" << ""
                                                               << true;
    QTest::newRow("no selection, an old copy: nothing") << none << "printf secret" << 60000 << "<none>" << ""
                                                          << false;
    QTest::newRow("no selection, clipboard changes unknown: nothing") << none << "printf secret" << -1 << "<none>"
                                                                        << "" << false;
    QTest::newRow("output with a failure status is not text") << "printf junk; exit 1" << "printf copied" << 1000
                                                                << "copied" << "" << true;
    QTest::newRow("an empty selection is none") << "printf ''" << "printf copied" << 1000 << "copied" << "" << true;
    QTest::newRow("a selection owner that never answers") << "exec sleep 30" << "printf copied" << 1000 << "<none>"
                                                            << kNoAnswer << false;
    QTest::newRow("an owner that stops mid-transfer") << "printf part; exec sleep 30" << "printf copied" << 1000
                                                        << "<none>" << kNoAnswer << false;
    QTest::newRow("a selection of exactly 1 MiB") << mib << "printf copied" << 1000 << "bytes:1048576" << "" << false;
    QTest::newRow("a selection one byte over 1 MiB") << overMib << "printf copied" << 1000 << "<none>" << kTooLarge
                                                       << false;
    QTest::newRow("a selection without end") << endless << "printf copied" << 1000 << "<none>" << kTooLarge << false;
    QTest::newRow("a fresh copy over 1 MiB") << none << overMib << 1000 << "<none>" << kTooLarge << true;
    QTest::newRow("a fresh copy whose owner never answers") << none << "exec sleep 30" << 1000 << "<none>"
                                                              << kNoAnswer << true;
  }
  void capture() {
    QFETCH(QString, primary);
    QFETCH(QString, clipboard);
    QFETCH(int, copiedAgoMs);
    QFETCH(QString, expected);
    QFETCH(QString, failure);
    QFETCH(bool, clipboardAsked);
    QTemporaryDir dir;
    WaylandSelectionSource source(true);
    source.pasteProgram = WritePaste(dir, primary, clipboard);
    source.readingDeadlineMs = 500;
    if (copiedAgoMs >= 0) source.msSinceClipboardChange = [copiedAgoMs] { return qint64(copiedAgoMs); };
    bool inFront = false;
    source.bringWindowToFront = [&] { inFront = true; };
    source.windowActive = [&] { return true; };
    source.readFocusedSelection = [](QDeadlineTimer, qsizetype, WaylandSelectionSource::Done done) {
      QTimer::singleShot(0, [done] { done({QStringLiteral("focused"), {}}); });
    };
    int calls = 0;
    CapturedText captured;
    QVERIFY(source.Start([&](const CapturedText& result) {
      ++calls;
      captured = result;
    }));
    QCOMPARE(calls, 0);  // never before Start returns
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, kWaitMs);
    QCOMPARE(Word(captured.failure), failure);
    if (expected.startsWith("bytes:")) {
      QCOMPARE(captured.text.toUtf8().size(), expected.mid(6).toInt());
    } else {
      QCOMPARE(captured.text.isEmpty() ? QStringLiteral("<none>") : captured.text, expected);
    }
    QVERIFY(!inFront);  // wl-paste reads from outside: the window stays where it is
    const QStringList asked = Calls(dir);
    QVERIFY(!asked.isEmpty());
    QVERIFY(asked.first().startsWith("--primary"));
    QCOMPARE(asked.size() > 1, clipboardAsked);  // an old clipboard is never even read
    // A wl-paste stopped early is ended and reaped, not left behind.
    QFile pidFile(dir.filePath("pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, kWaitMs);
    QTest::qWait(50);
    QCOMPARE(calls, 1);
  }

  void withTheFocus_data() {
    QTest::addColumn<bool>("becomesActive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");
    QTest::newRow("the selection, read in front") << true << "focused" << "";
    QTest::newRow("never in front: nothing") << false << "" << "";
    QTest::newRow("an owner that does not answer") << true << "" << kNoAnswer;
    QTest::newRow("too large") << true << "" << kTooLarge;
  }
  void withTheFocus() {
    QFETCH(bool, becomesActive);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    WaylandSelectionSource source(false);  // the compositor lets no other program read
    source.pasteProgram = WritePaste(dir, "printf outside", "printf outside");
    source.focusDeadlineMs = 300;
    bool inFront = false;
    source.bringWindowToFront = [&] { inFront = true; };
    source.windowActive = [&] { return inFront && becomesActive; };
    QDeadlineTimer given;
    qsizetype capGiven = 0;
    source.readFocusedSelection = [&](QDeadlineTimer deadline, qsizetype cap, WaylandSelectionSource::Done done) {
      given = deadline;
      capGiven = cap;
      QTimer::singleShot(0, [done, text, failure] { done({text, Kind(failure)}); });
    };
    std::optional<CapturedText> captured;
    QVERIFY(source.Start([&](const CapturedText& result) { captured = result; }));
    QTRY_VERIFY_WITH_TIMEOUT(captured.has_value(), kWaitMs);
    QCOMPARE(captured->text, text);
    QCOMPARE(Word(captured->failure), failure);
    QVERIFY(inFront);
    QVERIFY(Calls(dir).isEmpty());  // wl-paste is not started where it cannot read
    if (becomesActive) {
      QCOMPARE(capGiven, qsizetype(1) << 20);
      QVERIFY(!given.isForever());  // the reading has the capture's deadline
    }
  }

  void withoutWlClipboardTheWindowReads() {
    WaylandSelectionSource source(true);
    source.pasteProgram = QStringLiteral("/nonexistent/wl-paste");
    bool inFront = false;
    source.bringWindowToFront = [&] { inFront = true; };
    source.windowActive = [&] { return inFront; };
    source.readFocusedSelection = [](QDeadlineTimer, qsizetype, WaylandSelectionSource::Done done) {
      QTimer::singleShot(0, [done] { done({QStringLiteral("focused"), {}}); });
    };
    std::optional<QString> text;
    QVERIFY(source.Start([&](const CapturedText& captured) { text = captured.text; }));
    QVERIFY(!text.has_value());  // never before Start returns
    QTRY_VERIFY_WITH_TIMEOUT(text.has_value(), kWaitMs);
    QCOMPARE(*text, QStringLiteral("focused"));
  }

  // The end of the data looks the same whether the owner finished or died;
  // one that died has left the primary selection empty meanwhile.
  void anOwnerGoneMidTransferIsNoAnswer_data() {
    QTest::addColumn<QString>("primary");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");
    QTest::newRow("the owner stayed") << "printf word" << false << "word" << "";
    QTest::newRow("the owner went away") << "printf word" << true << "" << kNoAnswer;
    QTest::newRow("the owner went away before sending anything") << "printf ''" << true << "" << kNoAnswer;
    QTest::newRow("the owner sent nothing and stayed: none") << "printf ''" << false << "" << "";
  }
  void anOwnerGoneMidTransferIsNoAnswer() {
    QFETCH(QString, primary);
    QFETCH(bool, emptied);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    WaylandSelectionSource source(true);
    source.pasteProgram = WritePaste(dir, primary, "printf copied");
    quint64 emptiedCount = 7;
    int syncs = 0;
    source.primaryEmptied = [&] { return emptiedCount; };
    source.syncWithDesktop = [&](std::function<void()> then) {
      ++syncs;
      if (emptied) ++emptiedCount;  // the compositor's news of the owner's end, seen by the sync
      QTimer::singleShot(0, then);
    };
    std::optional<CapturedText> captured;
    QVERIFY(source.Start([&](const CapturedText& result) { captured = result; }));
    QTRY_VERIFY_WITH_TIMEOUT(captured.has_value(), kWaitMs);
    QCOMPARE(syncs, 1);
    QCOMPARE(captured->text, text);
    QCOMPARE(Word(captured->failure), failure);
  }

  // One capture, one deadline: readings one after another share it.
  void theReadingsShareOneDeadline() {
    QTemporaryDir dir;
    WaylandSelectionSource source(true);
    source.pasteProgram = WritePaste(dir, "echo 'No selection' >&2; exit 1", "exec sleep 600");
    source.msSinceClipboardChange = [] { return qint64(0); };
    source.captureDeadlineMs = 300;
    source.readingDeadlineMs = 10 * kWaitMs;  // only the capture's deadline can end the wait in time
    std::optional<CapturedText> captured;
    QVERIFY(source.Start([&](const CapturedText& result) { captured = result; }));
    QTRY_VERIFY_WITH_TIMEOUT(captured.has_value(), kWaitMs);
    QCOMPARE(Word(captured->failure), kNoAnswer);
  }

  // A part of the desktop that never answers (the compositor itself) still
  // lets the capture end, and its late answer goes nowhere.
  void aPartThatNeverAnswersStillEndsTheCapture_data() {
    QTest::addColumn<bool>("readFromOutside");
    QTest::newRow("the read with the focus") << false;
    QTest::newRow("the compositor's news of the owner") << true;
  }
  void aPartThatNeverAnswersStillEndsTheCapture() {
    QFETCH(bool, readFromOutside);
    QTemporaryDir dir;
    WaylandSelectionSource source(readFromOutside);
    source.pasteProgram = WritePaste(dir, "printf word", "printf copied");
    source.captureDeadlineMs = 200;
    std::function<void()> lateSync;
    WaylandSelectionSource::Done lateRead;
    source.primaryEmptied = [] { return quint64(0); };
    source.syncWithDesktop = [&](std::function<void()> then) { lateSync = then; };
    source.bringWindowToFront = [] {};
    source.windowActive = [] { return true; };
    source.readFocusedSelection = [&](QDeadlineTimer, qsizetype, WaylandSelectionSource::Done done) {
      lateRead = done;
    };
    QList<CapturedText> answers;
    QVERIFY(source.Start([&](const CapturedText& captured) { answers << captured; }));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
    QCOMPARE(Word(answers[0].failure), kNoAnswer);
    // The next capture is not answered by the last one's late parts.
    QVERIFY(source.Start([&](const CapturedText& captured) { answers << captured; }));
    if (lateSync) lateSync();
    if (lateRead) lateRead({QStringLiteral("late"), {}});
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, kWaitMs);
    QCOMPARE(answers[1].text, QString());
    QCOMPARE(Word(answers[1].failure), kNoAnswer);  // its own end, by its own deadline
  }

  void aSecondStartWhileOneRunsIsRefused() {
    QTemporaryDir dir;
    WaylandSelectionSource source;
    source.pasteProgram = WritePaste(dir, "sleep 0.3; printf first", "printf copied");
    QList<QString> answers;
    QVERIFY(source.Start([&](const CapturedText& captured) { answers << captured.text; }));
    QVERIFY(!source.Start([&](const CapturedText& captured) { answers << "second " + captured.text; }));
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<QString>{"first"}, 10000);
    QVERIFY(source.Start([&](const CapturedText& captured) { answers << captured.text; }));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
  }
};

QTEST_GUILESS_MAIN(TestWaylandSelectionSource)
#include "tst_waylandselectionsource.moc"
