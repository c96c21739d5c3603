#include <QtTest>

#include "lookup/StrToInt.h"

class TestStrToInt : public QObject {
  Q_OBJECT

 private slots:
  void converts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "1" << 1;
    QTest::newRow("plus") << "+1" << 1;
    QTest::newRow("leading zero") << "01" << 1;
    QTest::newRow("dollar") << "$1" << 1;
    QTest::newRow("0x") << "0x1" << 1;
    QTest::newRow("0X") << "0X1" << 1;
    QTest::newRow("x") << "x1" << 1;
    QTest::newRow("X") << "X1" << 1;
    QTest::newRow("leading blanks") << "   1" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus") << "-1" << -1;
    QTest::newRow("all bits") << "$FFFFFFFF" << -1;
    QTest::newRow("lower-case hex") << "0xff" << 255;
    QTest::newRow("negated hex") << "-$10" << -16;
    QTest::newRow("leading hex zeros not counted") << "$000000000001" << 1;
    QTest::newRow("top bit") << "$80000000" << int(0x80000000u);
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
  }
  void converts() {
    QFETCH(QString, text);
    QFETCH(int, value);
    const auto result = lookup::TryStrToInt(text.toStdString());
    QVERIFY(result.has_value());
    QCOMPARE(*result, value);
  }

  void fails_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"", "   ", "+", "-", "$", "0x", "x", "+-1", "- 1", "1.0", "1x", "1 ", "abc", "2147483648",
                             "-2147483649", "$100000000", "0x1G", "\t1", "１"})
      QTest::newRow(text) << QString::fromUtf8(text);
  }
  void fails() {
    QFETCH(QString, text);
    QVERIFY(!lookup::TryStrToInt(text.toStdString()).has_value());
  }

  void failureMessageQuotesTheText() {
    try {
      lookup::StrToInt(" abc ");
      QFAIL("no failure");
    } catch (const std::runtime_error& failure) {
      QCOMPARE(QString(failure.what()), "' abc ' is not a valid integer value");
    }
  }
};

QTEST_APPLESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
