#include <QtTest>
#include <QTemporaryDir>

#include "platform/wayland/WaylandSelectionSource.h"

using platform::WaylandSelectionSource;

namespace {

// A wl-paste stand-in: one shell line for the primary selection, one for the clipboard.
QString WritePaste(const QTemporaryDir& dir, const QString& primary, const QString& clipboard) {
  const QString path = dir.filePath("wl-paste");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(QStringLiteral("#!/bin/sh\necho \"$*\" >>\"%1/calls\"\nif [ \"$1\" = --primary ]; then %2; else %3; fi\n")
                 .arg(dir.path(), primary, clipboard)
                 .toUtf8());
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return path;
}

}  // namespace

class TestWaylandSelectionSource : public QObject {
  Q_OBJECT

 private slots:
  void capture_data() {
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("becomesActive");
    QTest::addColumn<QString>("expected");  // "<none>": no text
    QTest::addColumn<bool>("broughtToFront");
    const QString none = QStringLiteral("echo 'No selection' >&2; exit 1");
    QTest::newRow("the selection") << "printf 'Bär Straße'" << "printf old" << false << "Bär Straße" << false;
    QTest::newRow("no selection: the clipboard") << none << "printf copied" << false << "copied" << false;
    QTest::newRow("output with a failure status is not text") << "printf junk; exit 1" << "printf copied" << false
                                                                << "copied" << false;
    QTest::newRow("a selection owner that hangs: the clipboard") << "exec sleep 10" << "printf copied" << false
                                                                   << "copied" << false;
    QTest::newRow("an empty selection is none") << "printf ''" << "printf copied" << false << "copied" << false;
    QTest::newRow("nothing from outside: read in front") << none << none << true << "focused" << true;
    QTest::newRow("window never active: nothing") << none << none << false << "<none>" << true;
  }
  void capture() {
    QFETCH(QString, primary);
    QFETCH(QString, clipboard);
    QFETCH(bool, becomesActive);
    QFETCH(QString, expected);
    QFETCH(bool, broughtToFront);
    QTemporaryDir dir;
    WaylandSelectionSource source;
    source.pasteProgram = WritePaste(dir, primary, clipboard);
    source.pasteDeadlineMs = 300;
    source.focusDeadlineMs = 300;
    bool inFront = false;
    source.bringWindowToFront = [&] { inFront = true; };
    source.windowActive = [&] { return inFront && becomesActive; };
    source.focusedSelection = [] { return QStringLiteral("focused"); };
    int calls = 0;
    std::optional<QString> text;
    QVERIFY(source.Start([&](const platform::CapturedText& captured) {
      ++calls;
      QVERIFY(captured.failure == platform::CaptureFailure::kNone);
      if (!captured.text.isEmpty()) text = captured.text;
    }));
    QCOMPARE(calls, 0);  // never before Start returns
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    QCOMPARE(text.value_or("<none>"), expected);
    QCOMPARE(inFront, broughtToFront);
    QTest::qWait(50);
    QCOMPARE(calls, 1);
  }

  void withoutWlClipboardTheWindowReads() {
    WaylandSelectionSource source;
    source.pasteProgram = QStringLiteral("/nonexistent/wl-paste");
    bool inFront = false;
    source.bringWindowToFront = [&] { inFront = true; };
    source.windowActive = [&] { return inFront; };
    source.focusedSelection = [] { return QStringLiteral("focused"); };
    std::optional<QString> text;
    QVERIFY(source.Start([&](const platform::CapturedText& captured) { text = captured.text; }));
    QVERIFY(!text.has_value());  // never before Start returns
    QTRY_VERIFY_WITH_TIMEOUT(text.has_value(), 10000);
    QCOMPARE(*text, QStringLiteral("focused"));
  }

  void aSecondStartWhileOneRunsIsRefused() {
    QTemporaryDir dir;
    WaylandSelectionSource source;
    source.pasteProgram = WritePaste(dir, "sleep 0.3; printf first", "printf copied");
    QList<QString> answers;
    QVERIFY(source.Start([&](const platform::CapturedText& captured) { answers << captured.text; }));
    QVERIFY(!source.Start([&](const platform::CapturedText& captured) { answers << "second " + captured.text; }));
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<QString>{"first"}, 10000);
    QVERIFY(source.Start([&](const platform::CapturedText& captured) { answers << captured.text; }));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
  }
};

QTEST_GUILESS_MAIN(TestWaylandSelectionSource)
#include "tst_waylandselectionsource.moc"
