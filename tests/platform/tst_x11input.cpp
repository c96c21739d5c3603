#include <QApplication>
#include "Waits.h"
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <stdexcept>

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11FocusedProgram.h"
#include "platform/x11/X11Keyboard.h"
#include "X11TestClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using platform::X11Clipboard;
using platform::X11Keyboard;

using x11test::OtherClient;

namespace {

// xclip holding a selection and answering for it until the test ends.
class Xclip {
 public:
  Xclip(const char* selection, const QByteArray& data, const QString& target = {}) {
    QStringList args{"-quiet", "-selection", selection};  // -quiet keeps it in the foreground
    if (!target.isEmpty()) args << "-target" << target;
    process_.start("xclip", args);
    process_.write(data);
    process_.closeWriteChannel();
  }
  ~Xclip() {
    process_.kill();
    process_.waitForFinished();
  }
  Xclip(const Xclip&) = delete;
  Xclip& operator=(const Xclip&) = delete;

 private:
  QProcess process_;
};

// Just under 1 MiB with multi-byte characters: the most that is read.
QByteArray LargeText() {
  QByteArray text;
  for (int line = 0;; ++line) {
    const QByteArray next = QStringLiteral("Zeile %1: Grüße aus Köln — 日本語\n").arg(line).toUtf8();
    if (text.size() + next.size() > (1 << 20)) return text;
    text += next;
  }
}

// The test's misbehaving selection owner (selection_owner.cpp), holding both selections.
class BadOwner {
 public:
  explicit BadOwner(const QStringList& args) {
    process_.start(QCoreApplication::applicationDirPath() + "/selection_owner", args);
    process_.waitForStarted(kWaitMs);
    QDeadlineTimer deadline(kWaitMs);
    while (!process_.readAllStandardOutput().contains("ready") && !deadline.hasExpired())
      process_.waitForReadyRead(100);
  }
  ~BadOwner() {
    process_.kill();
    process_.waitForFinished();
  }
  BadOwner(const BadOwner&) = delete;
  BadOwner& operator=(const BadOwner&) = delete;

 private:
  QProcess process_;
};

// The text selection_owner sends for "big".
QString BigText(int size) {
  static const QString words = QStringLiteral("Wort Baum Haus ");
  QString text;
  text.reserve(size);
  for (int i = 0; i < size; ++i) text += words[i % words.size()];
  return text;
}

constexpr char kTooLarge[] = "The selected text is larger than 1 MiB; select less text to look it up";

void AddTextRows() {
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("expected");
  QTest::newRow("word") << QByteArray("dictionary") << QString() << QStringLiteral("dictionary");
  QTest::newRow("non-ASCII") << QStringLiteral("Grüße, Ελληνικά, 日本語").toUtf8() << QString()
                             << QStringLiteral("Grüße, Ελληνικά, 日本語");
  QTest::newRow("blanks and line break") << QByteArray("  two words \r\nnext line\t ") << QString()
                                         << QStringLiteral("  two words \r\nnext line\t ");
  QTest::newRow("NUL bytes as sent") << QByteArray("before\0after\0", 13) << QString()
                                     << QString::fromUtf8(QByteArray("before\0after\0", 13));
  QTest::newRow("Latin-1 only") << QByteArray("Gr\xfc\xdf" "e") << QStringLiteral("STRING") << QStringLiteral("Grüße");
  QTest::newRow("large") << LargeText() << QString() << QString::fromUtf8(LargeText());
}

bool QtTakesAndReleases(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("probe"), mode);
  const bool owned = mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
  if (owned) clipboard->clear(mode);
  return owned;
}

void CompareText(const QString& actual, const QString& expected) {
  QCOMPARE(actual.left(80), expected.left(80));
  QCOMPARE(actual.size(), expected.size());
  QVERIFY(actual == expected);
}

}  // namespace

class TestX11Input : public QObject {
  Q_OBJECT

 private slots:
  // Each case starts with both selections unowned and Qt able to copy: Qt
  // sets itself as owner with the time of the last X event it has seen, which
  // must not be older than the clearing.
  void init() {
    if (QGuiApplication::platformName() != "xcb") return;
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::changed);
    OtherClient other;
    QVERIFY(other.ok());
    other.Clear("CLIPBOARD");
    other.Clear("PRIMARY");
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(QtTakesAndReleases(QClipboard::Clipboard), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(QtTakesAndReleases(QClipboard::Selection), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("CLIPBOARD") == None && other.OwnerOf("PRIMARY") == None, kWaitMs);
  }

  void headless() {
    if (QGuiApplication::platformName() == "xcb") QSKIP("runs on a platform without X11");
    X11Clipboard clipboard;
    const auto before = clipboard.ChangeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral(" copied\n"));
    QVERIFY(clipboard.ChangeCount() > before);
    QCOMPARE(clipboard.Text(), QStringLiteral(" copied\n"));
    QVERIFY(!clipboard.SelectionText());
    QVERIFY(!clipboard.FocusedProgramSelection());
    X11Keyboard keyboard;
    QVERIFY(!keyboard.AnyKeyHeld());
    keyboard.InjectKey(platform::kVirtualKeyControl, false);
    keyboard.InjectKey(platform::kVirtualKeyControl, true);
  }

  void textOfAnotherProgram_data() { AddTextRows(); }
  void textOfAnotherProgram() {
    QFETCH(QByteArray, data);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    REQUIRE_X11();
    OtherClient other;
    Xclip owner("clipboard", data, target);
    QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("CLIPBOARD") != None, kWaitMs);
    X11Clipboard clipboard;
    CompareText(clipboard.Text(), expected);
  }

  void selectionOfAnotherProgram_data() { AddTextRows(); }
  void selectionOfAnotherProgram() {
    QFETCH(QByteArray, data);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    REQUIRE_X11();
    OtherClient other;
    Xclip owner("primary", data, target);
    QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("PRIMARY") != None, kWaitMs);
    X11Clipboard clipboard;
    const std::optional<QString> text = clipboard.SelectionText();
    QVERIFY(text);
    CompareText(*text, expected);
  }

  void noText_data() {
    QTest::addColumn<bool>("owned");
    QTest::newRow("no owner") << false;
    QTest::newRow("owner offers only an image") << true;
  }
  void noText() {
    QFETCH(bool, owned);
    REQUIRE_X11();
    OtherClient other;
    std::optional<Xclip> clipboardOwner, primaryOwner;
    if (owned) {
      clipboardOwner.emplace("clipboard", QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png"));
      primaryOwner.emplace("primary", QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png"));
      QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("CLIPBOARD") != None && other.OwnerOf("PRIMARY") != None, kWaitMs);
    }
    X11Clipboard clipboard;
    QCOMPARE(clipboard.Text(), QString());
    QVERIFY(!clipboard.SelectionText());
  }

  // Whatever the owner does, a reading ends by its deadline with at most
  // 1 MiB read; more is refused.
  void boundedReading_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<QString>("outcome");  // "text", "no answer" or "too large"
    QTest::newRow("1 MiB in pieces") << QStringList{"big", "1048576"} << "text";
    QTest::newRow("a byte over 1 MiB") << QStringList{"big", "1048577"} << "too large";
    QTest::newRow("300 MB") << QStringList{"big", "314572800"} << "too large";
    QTest::newRow("pieces without end") << QStringList{"flood"} << "too large";
    QTest::newRow("a stream of other events") << QStringList{"storm"} << "no answer";
    QTest::newRow("never answers") << QStringList{"silent"} << "no answer";
  }
  void boundedReading() {
    QFETCH(QStringList, owner);
    QFETCH(QString, outcome);
    REQUIRE_X11();
    BadOwner bad(owner);
    OtherClient other;
    QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("CLIPBOARD") != None && other.OwnerOf("PRIMARY") != None, kWaitMs);
    X11Clipboard clipboard;
    QElapsedTimer timer;
    timer.start();
    QString text, failure;
    try {
      text = clipboard.Text();
    } catch (const std::runtime_error& error) {
      failure = QString::fromUtf8(error.what());
    }
    std::optional<QString> selected;
    QString selectionFailure;
    try {
      selected = clipboard.SelectionText();
    } catch (const std::runtime_error& error) {
      selectionFailure = QString::fromUtf8(error.what());
    }
    // Two readings of two seconds each; the bound only tells an end from none.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    if (outcome == "text") {
      QCOMPARE(failure, QString());
      CompareText(text, BigText(owner[1].toInt()));
      QVERIFY(selected);
      CompareText(*selected, BigText(owner[1].toInt()));
    } else if (outcome == "too large") {
      QCOMPARE(failure, QString::fromUtf8(kTooLarge));
      QCOMPARE(selectionFailure, QString::fromUtf8(kTooLarge));
    } else {
      QCOMPARE(failure, QStringLiteral("Cannot open clipboard"));
      QVERIFY(!selected);
      QCOMPARE(selectionFailure, QStringLiteral("Cannot open clipboard"));
    }
  }

  // The windows are painted while a reading waits for its owner.
  void paintsWhileReading() {
    REQUIRE_X11();
    BadOwner bad({"silent"});
    OtherClient other;
    QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("CLIPBOARD") != None, kWaitMs);
    struct Counting : QWidget {
      int paints = 0;
      void paintEvent(QPaintEvent*) override { ++paints; }
    } widget;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget, kWaitMs));
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &widget, [&] { widget.update(); });
    repaint.start(20);
    const int before = widget.paints;
    X11Clipboard clipboard;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, clipboard.Text());
    QVERIFY2(widget.paints > before + 1, qPrintable(QString::number(widget.paints - before)));
  }

  void changeCountFollowsOtherPrograms() {
    REQUIRE_X11();
    X11Clipboard clipboard;
    const auto start = clipboard.ChangeCount();
    OtherClient other;
    other.Own("CLIPBOARD");
    QTRY_VERIFY_WITH_TIMEOUT(clipboard.ChangeCount() > start, kWaitMs);
    const auto owned = clipboard.ChangeCount();
    Xclip owner("clipboard", "copied elsewhere");
    QTRY_VERIFY_WITH_TIMEOUT(clipboard.ChangeCount() > owned, kWaitMs);
    QCOMPARE(clipboard.Text(), QStringLiteral("copied elsewhere"));
  }

  // Asking the X server would wait for our own unanswered event loop and throw.
  void ownSelectionsReadBack() {
    REQUIRE_X11();
    X11Clipboard clipboard;
    const auto start = clipboard.ChangeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral(" own clipboard\n"));
    QGuiApplication::clipboard()->setText(QStringLiteral("own selection"), QClipboard::Selection);
    QVERIFY(clipboard.ChangeCount() > start);
    QCOMPARE(clipboard.Text(), QStringLiteral(" own clipboard\n"));
    QCOMPARE(clipboard.SelectionText(), std::optional<QString>(QStringLiteral("own selection")));
    QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
  }

  // The primary selection counts as the focused program's only when the
  // client that owns it has the keyboard focus.
  void focusedProgramSelection() {
    REQUIRE_X11();
    X11Clipboard clipboard;
    QLineEdit edit(QStringLiteral("look me up"));
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit, kWaitMs));
    {
      OtherClient other;
      Xclip owner("primary", "elsewhere");
      QTRY_VERIFY_WITH_TIMEOUT(other.OwnerOf("PRIMARY") != None, kWaitMs);
      QCOMPARE(clipboard.SelectionText(), std::optional<QString>(QStringLiteral("elsewhere")));
      QVERIFY(!clipboard.FocusedProgramSelection());  // owned by a program without the focus
    }
    // The focused window is known as this process's, from the X server.
    QCOMPARE(platform::FocusedWindowProcess(), long(QCoreApplication::applicationPid()));
    QCOMPARE(platform::FocusedProgramMayBeTerminal(), false);
    edit.setFocus();
    edit.setSelection(8, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("up"), QClipboard::Selection);
    QTRY_COMPARE_WITH_TIMEOUT(clipboard.FocusedProgramSelection(), std::optional<QString>(QStringLiteral("up")), kWaitMs);
  }

  // The process of the focused window is the X server's word, not what the
  // window claims: a window naming another process is still this one's.
  void focusedWindowProcessFromServer() {
    REQUIRE_X11();
    OtherClient other;
    QVERIFY(other.ok());
    other.FocusOwnWindow(1);
    QTRY_COMPARE_WITH_TIMEOUT(platform::FocusedWindowProcess(), long(QCoreApplication::applicationPid()), kWaitMs);
  }

  void anyKeyHeld_data() {
    QTest::addColumn<qulonglong>("key");
    QTest::newRow("modifier") << qulonglong(XK_Shift_L);
    QTest::newRow("function key") << qulonglong(XK_F8);
  }
  void anyKeyHeld() {
    QFETCH(qulonglong, key);
    REQUIRE_X11();
    X11Keyboard keyboard;
    OtherClient other;
    // Keys of an earlier case may still be on their way up on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(!keyboard.AnyKeyHeld(), kWaitMs);
    other.Key(key, true);
    QTRY_VERIFY_WITH_TIMEOUT(keyboard.AnyKeyHeld(), kWaitMs);
    other.Key(key, false);
    QTRY_VERIFY_WITH_TIMEOUT(!keyboard.AnyKeyHeld(), kWaitMs);
  }

  void keyWithoutXKeyIgnored() {
    REQUIRE_X11();
    X11Keyboard keyboard;
    keyboard.InjectKey(10, false);  // no X key; the query below follows it on the same connection
    QVERIFY(!keyboard.AnyKeyHeld());
  }

  void injectedCopyReachesFocusedProgram_data() {
    QTest::addColumn<bool>("keyMoved");
    QTest::newRow("usual keymap") << false;
    QTest::newRow("C moved to another key") << true;
  }
  void injectedCopyReachesFocusedProgram() {
    QFETCH(bool, keyMoved);
    REQUIRE_X11();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
    QLineEdit edit(QStringLiteral("copy me, please"));
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit, kWaitMs));
    edit.setFocus();
    edit.setSelection(9, 6);

    // The key's code must be looked up for each event, not once.
    OtherClient other;
    const KeyCode usual = other.CodeOf(XK_c);
    const KeyCode spare = 251;
    const QList<KeySym> usualSyms = other.SymsOf(usual), spareSyms = other.SymsOf(spare);
    X11Keyboard keyboard;
    QTRY_VERIFY_WITH_TIMEOUT(!keyboard.AnyKeyHeld(), kWaitMs);
    keyboard.InjectKey(platform::kVirtualKeyControl, false);
    if (keyMoved) {
      other.SetSyms(spare, usualSyms);
      other.SetSyms(usual, {NoSymbol});
    }
    auto restore = qScopeGuard([&] {
      other.SetSyms(usual, usualSyms);
      other.SetSyms(spare, spareSyms);
    });
    keyboard.InjectKey(platform::kVirtualKeyControl, false);
    keyboard.InjectKey(platform::kVirtualKeyC, false);
    keyboard.InjectKey(platform::kVirtualKeyC, true);
    keyboard.InjectKey(platform::kVirtualKeyControl, true);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("please"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!keyboard.AnyKeyHeld(), kWaitMs);
    X11Clipboard clipboard;
    QCOMPARE(clipboard.Text(), QStringLiteral("please"));
  }
};

int main(int argc, char** argv) {
  // Without a display only the headless behaviour is checked.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestX11Input test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_x11input.moc"
