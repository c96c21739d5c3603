#include <QtTest>

#include "app/AppText.h"

class TestAppText : public QObject {
  Q_OBJECT

 private slots:
  void title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/quorvel" << "quorvel";
    QTest::newRow("first keeps case, rest lowered") << "/opt/QUORVEL" << "Quorvel";
    QTest::newRow("cut at first stop") << "./My.Tool.bin" << "My";
    QTest::newRow("stop in folder ignored") << "/a.b/Tool" << "Tool";
    QTest::newRow("no folder") << "quorvel" << "quorvel";
    QTest::newRow("starts with stop") << "/x/.hidden" << "";
  }
  void title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(app::ApplicationTitle(path.toStdString())), title);
  }

  void errorText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open clipboard" << "Cannot open clipboard.";
    QTest::newRow("quote") << "'abc' is not a valid integer value" << "'abc' is not a valid integer value.";
    QTest::newRow("stop") << "Done." << "Done.";
    QTest::newRow("blank sorts before") << "Gone " << "Gone ";
    QTest::newRow("comma sorts before") << "a," << "a,";
    QTest::newRow("slash sorts after") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
  }
  void errorText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(app::ErrorBoxText(message.toStdString())), shown);
  }
};

QTEST_APPLESS_MAIN(TestAppText)
#include "tst_apptext.moc"
