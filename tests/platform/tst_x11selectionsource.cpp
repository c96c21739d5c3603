#include <QtTest>
#include "Waits.h"

#include "fakes/Fakes.h"
#include "platform/x11/X11SelectionSource.h"

using platform::CaptureFailure;
using platform::CapturedText;
using platform::X11SelectionSource;

namespace {

const QStringList kCopyKeys = {"keys up", "17 down", "67 down", "67 up", "17 up"};

// The X11 capture on a fake keyboard and clipboard: the focused program
// copies its selection when Ctrl+C arrives as four events.
struct Rig {
  FakeKeyboard keyboard;
  FakeClipboard clipboard;
  bool terminal = false;  // the focused program may be a terminal
  int terminalAsked = 0;
  X11SelectionSource source{keyboard, clipboard, [this] {
                              ++terminalAsked;
                              return terminal;
                            }};
  std::optional<CapturedText> answer;
  int answers = 0;

  Rig() {
    keyboard.onCopy = [this] { clipboard.Copied(); };
  }
  bool Start() {
    return source.Start([this](const CapturedText& captured) {
      answer = captured;
      ++answers;
    });
  }
  // Starts and waits for the answer.
  CapturedText Capture() {
    if (!Start()) return {QStringLiteral("not started"), {}};
    if (!QTest::qWaitFor([this] { return answers > 0; }, kWaitMs)) return {QStringLiteral("no answer"), {}};
    return *answer;
  }
};

}  // namespace

class TestX11SelectionSource : public QObject {
  Q_OBJECT

 private slots:
  // However long the owners take, the readings of one capture share one
  // deadline, set when the capture starts and lifted when it ends.
  void oneDeadlineForTheCapture() {
    Rig rig;
    rig.clipboard.copies = QStringLiteral("Haus");
    const QDeadlineTimer earliest(X11SelectionSource::kCaptureMs);
    QVERIFY(rig.Start());
    const QDeadlineTimer latest(X11SelectionSource::kCaptureMs);
    QCOMPARE(rig.clipboard.readingsEndBy.size(), 1);
    const QDeadlineTimer set = rig.clipboard.readingsEndBy.first();
    QVERIFY(!set.isForever());
    QVERIFY(earliest.deadline() <= set.deadline() && set.deadline() <= latest.deadline());
    QTRY_COMPARE_WITH_TIMEOUT(rig.answers, 1, kWaitMs);
    QCOMPARE(rig.answer->text, QStringLiteral("Haus"));
    QCOMPARE(rig.clipboard.readingsEndBy.size(), 2);
    QVERIFY(rig.clipboard.readingsEndBy.last().isForever());
  }

  void copyAfterRelease_data() {
    QTest::addColumn<QString>("copied");
    QTest::newRow("word") << "Haus";
    QTest::newRow("blanks and a line break as copied") << "  rock & roll\n ";
    QTest::newRow("non-ASCII") << "Bär";
  }
  void copyAfterRelease() {
    QFETCH(QString, copied);
    Rig rig;
    rig.clipboard.copies = copied;
    rig.clipboard.lateBy = 3;    // the copy lands a few polls after the keys
    rig.keyboard.heldPolls = 2;  // the user still holds the hotkey a moment
    QVERIFY(rig.Start());
    QVERIFY(rig.keyboard.events.isEmpty());  // nothing happens inside Start
    QTRY_COMPARE_WITH_TIMEOUT(rig.answers, 1, kWaitMs);
    QCOMPARE(rig.keyboard.events, kCopyKeys);  // after the release, exactly four events
    QCOMPARE(rig.answer->text, copied);
    QVERIFY(rig.answer->failure == CaptureFailure::kNone);
  }

  // What the focused program has selected is taken without any key, whatever
  // it holds (the capture trims it later): a terminal would end its job on
  // Ctrl+C, and the clipboard stays as it was.
  void focusedProgramsSelectionTakenAsItIs_data() {
    QTest::addColumn<QString>("selected");
    QTest::newRow("word") << "Baum";
    QTest::newRow("word and line break") << "Baum\n";
    QTest::newRow("a NUL byte only") << QString(QChar(u'\0'));
    QTest::newRow("nothing") << "";
  }
  void focusedProgramsSelectionTakenAsItIs() {
    QFETCH(QString, selected);
    Rig rig;
    rig.clipboard.selection = selected;
    rig.clipboard.focusedOwnsSelection = true;
    rig.clipboard.text = "earlier";
    rig.clipboard.copies = "copied";
    rig.terminal = true;
    const CapturedText captured = rig.Capture();
    QCOMPARE(captured.text, selected);
    QVERIFY(captured.failure == CaptureFailure::kNone);
    QCOMPARE(rig.keyboard.events, QStringList({"keys up"}));
    QCOMPARE(rig.clipboard.reads, 0);
    QCOMPARE(rig.terminalAsked, 0);
  }

  // A terminal that owns no selection gets no key: Ctrl+C would interrupt
  // its job or throw away the command line typed so far.
  void terminalGetsNoKey() {
    Rig rig;
    rig.terminal = true;
    rig.clipboard.selection = "Baum";  // selected in another program
    rig.clipboard.text = "S3cret-Passw0rd!";
    rig.clipboard.copies = "copied";
    const CapturedText captured = rig.Capture();
    QCOMPARE(captured.text, QString());
    QVERIFY(captured.failure == CaptureFailure::kNone);
    QCOMPARE(rig.keyboard.events, QStringList({"keys up"}));
    QCOMPARE(rig.clipboard.reads, 0);
    QCOMPARE(rig.terminalAsked, 1);
  }

  // A focused owner that does not answer is a failure of its own, with no
  // key sent to try another way.
  void focusedOwnerSilent() {
    Rig rig;
    rig.clipboard.focusedOwnsSelection = true;
    rig.clipboard.selectionSilent = true;
    rig.clipboard.copies = "copied";
    const CapturedText captured = rig.Capture();
    QVERIFY(captured.failure == CaptureFailure::kNoAnswer);
    QCOMPARE(captured.text, QString());
    QCOMPARE(rig.keyboard.events, QStringList({"keys up"}));
  }

  // A reading lets the event loop run (the windows keep painting): the
  // capture's poll takes no second step meanwhile, and answers once.
  void readingThatRunsTheEventLoop_data() {
    QTest::addColumn<bool>("focusedSelection");
    QTest::newRow("the focused program's selection") << true;
    QTest::newRow("the copied clipboard") << false;
  }
  void readingThatRunsTheEventLoop() {
    QFETCH(bool, focusedSelection);
    Rig rig;
    rig.clipboard.focusedOwnsSelection = focusedSelection;
    rig.clipboard.selection = "Baum";
    rig.clipboard.copies = "Haus";
    int readings = 0;
    rig.clipboard.whileReading = [&] {
      ++readings;
      QTest::qWait(100);  // many poll intervals
    };
    const CapturedText captured = rig.Capture();
    QCOMPARE(captured.text, focusedSelection ? "Baum" : "Haus");
    QTest::qWait(100);
    QCOMPARE(rig.answers, 1);
    QCOMPARE(readings, 1);
  }

  // A selection too large to look up is the capture's failure, with no key sent.
  void focusedSelectionTooLarge() {
    Rig rig;
    rig.clipboard.focusedOwnsSelection = true;
    rig.clipboard.selectionTooLarge = true;
    const CapturedText captured = rig.Capture();
    QVERIFY(captured.failure == CaptureFailure::kTooLarge);
    QCOMPARE(captured.text, QString());
    QCOMPARE(rig.keyboard.events, QStringList({"keys up"}));
  }

  // Nothing copied: no text, whatever the clipboard held from before or
  // another program has selected.
  void nothingCopiedIsNoText_data() {
    QTest::addColumn<QVariant>("selection");
    QTest::addColumn<bool>("focusedOwns");
    QTest::newRow("no selection") << QVariant() << false;
    QTest::newRow("selection of another program") << QVariant("Baum") << false;
  }
  void nothingCopiedIsNoText() {
    QFETCH(QVariant, selection);
    QFETCH(bool, focusedOwns);
    Rig rig;
    rig.clipboard.text = "S3cret-Passw0rd!";
    if (selection.isValid()) rig.clipboard.selection = selection.toString();
    rig.clipboard.focusedOwnsSelection = focusedOwns;
    const CapturedText captured = rig.Capture();
    QCOMPARE(captured.text, QString());
    QVERIFY(captured.failure == CaptureFailure::kNone);
    QCOMPARE(rig.keyboard.events, kCopyKeys);
    QCOMPARE(rig.clipboard.reads, 0);
    QCOMPARE(rig.terminalAsked, 1);
  }

  void unreadableClipboardIsAFailure() {
    Rig rig;
    rig.clipboard.copies = "Haus";
    rig.clipboard.unreadable = true;
    const CapturedText captured = rig.Capture();
    QVERIFY(captured.failure == CaptureFailure::kNoAnswer);
    QCOMPARE(captured.text, QString());
    rig.clipboard.unreadable = false;  // the next capture works again
    rig.answers = 0;
    QCOMPARE(rig.Capture().text, "Haus");
  }

  void startWhileUnderWayRefused() {
    Rig rig;
    rig.clipboard.copies = "Haus";
    rig.clipboard.lateBy = 5;
    QVERIFY(rig.Start());
    QVERIFY(!rig.Start());
    QTRY_COMPARE_WITH_TIMEOUT(rig.answers, 1, kWaitMs);
    QCOMPARE(rig.keyboard.events, kCopyKeys);
    QVERIFY(rig.Start());  // free again after the answer
    QTRY_COMPARE_WITH_TIMEOUT(rig.answers, 2, kWaitMs);
  }

  void keyHeldTooLongStillCopies() {
    Rig rig;
    rig.clipboard.copies = "Haus";
    rig.keyboard.heldPolls = 1 << 30;  // a key stuck down
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(rig.Capture().text, "Haus");
    // Measured in elapsed time, not in polls: at least the release wait passed.
    QVERIFY(timer.elapsed() >= X11SelectionSource::kReleaseWaitMs);
  }
};

QTEST_MAIN(TestX11SelectionSource)
#include "tst_x11selectionsource.moc"
