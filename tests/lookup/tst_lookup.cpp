#include <QtTest>

#include "lookup/BrowserFailure.h"
#include "lookup/LookupAddress.h"

using lookup::BuildLookupAddress;

class TestLookup : public QObject {
  Q_OBJECT

 private slots:
  void everyRow_data() {
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected");
    const QString leo = "https://dict.leo.org";
    const QString linguee = "https://www.linguee.de";
    const char* rows[15] = {
        "/?searchLoc=-1&searchLocRelinked=-1&lp=ende&search=Haus&lang=de&searchLoc=1&searchLocRelinked=1&search=",
        "/?searchLoc=1&searchLocRelinked=1&lp=ende&search=Haus&lang=de&searchLoc=1&searchLocRelinked=1&search=",
        "/?search=Haus",
        "/?searchLoc=-1&searchLocRelinked=-1&lp=frde&search=Haus&lang=fr&searchLoc=-1&searchLocRelinked=1&search=",
        "/?searchLoc=1&searchLocRelinked=1&lp=frde&search=Haus&lang=fr&searchLoc=-1&searchLocRelinked=1&search=",
        "/?lang=fr&lp=frde&search=Haus",
        "/esde?searchLoc=-1&searchLocRelinked=-1&lp=esde&search=Haus&lp=esde&lang=de&searchLocRelinked=1&search=",
        "/esde?searchLoc=1&searchLocRelinked=1&lp=esde&search=Haus&lp=esde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
        "/esde?lang=de&lp=esde&search=Haus",
        "/itde?searchLoc=-1&searchLocRelinked=-1&lp=itde&search=Haus&lp=itde&lang=de&searchLocRelinked=1&search=",
        "/itde?searchLoc=1&searchLocRelinked=1&lp=itde&search=Haus&lp=itde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
        "/itde?lang=de&lp=itde&search=Haus",
        "/chde?searchLoc=-1&searchLocRelinked=-1&lp=chde&search=Haus&lp=chde&lang=de&searchLocRelinked=1&search=",
        "/chde?searchLoc=1&searchLocRelinked=1&lp=chde&search=Haus&lp=chde&lang=de&searchLoc=-1&searchLocRelinked=1&search=",
        "/chde?lang=de&lp=chde&search=Haus",
    };
    for (int pair = 0; pair < 5; ++pair)
      for (int direction = 0; direction < 3; ++direction)
        QTest::addRow("leo %d/%d", pair, direction) << 0 << pair << direction << leo + rows[pair * 3 + direction];
    // The second service ignores the language pair, whatever its value.
    for (int pair : {0, 4, -1, 7}) {
      QTest::addRow("linguee %d/0", pair) << 1 << pair << 0 << linguee + "/search?direction=de-en&query=Haus";
      QTest::addRow("linguee %d/1", pair) << 1 << pair << 1 << linguee + "/search?direction=de-en&query=Haus";
      QTest::addRow("linguee %d/2", pair) << 1 << pair << 2 << linguee + "/search?direction=auto&query=Haus";
    }
    for (auto [service, pair, direction] : {std::tuple{0, -1, 2}, {0, 5, 0}, {0, 0, -1}, {0, 0, 3},
                                            {1, 0, -1}, {1, 0, 3}, {2, 0, 0}, {-1, 0, 0}})
      QTest::addRow("no row %d/%d/%d", service, pair, direction) << service << pair << direction << QString();
  }
  void everyRow() {
    QFETCH(int, service);
    QFETCH(int, pair);
    QFETCH(int, direction);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(BuildLookupAddress(service, pair, direction, "Haus")), expected);
  }

  // The text is one value of the query, whatever characters it holds.
  void textIsEncoded_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("inAddress");
    QTest::newRow("ampersand") << QByteArray("AT&T") << QByteArray("AT%26T");
    QTest::newRow("hash") << QByteArray("C#") << QByteArray("C%23");
    QTest::newRow("plus") << QByteArray("C++") << QByteArray("C%2B%2B");
    QTest::newRow("percent") << QByteArray("50%") << QByteArray("50%25");
    QTest::newRow("placeholder in text") << QByteArray("%s") << QByteArray("%25s");
    QTest::newRow("blanks kept") << QByteArray(" rock & roll ") << QByteArray("%20rock%20%26%20roll%20");
    QTest::newRow("unreserved") << QByteArray("a-Z_0.9~") << QByteArray("a-Z_0.9~");
    QTest::newRow("utf-8") << QByteArray("Bär 猫") << QByteArray("B%C3%A4r%20%E7%8C%AB");
    QTest::newRow("query characters") << QByteArray("a=b?c/d") << QByteArray("a%3Db%3Fc%2Fd");
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void textIsEncoded() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, inAddress);
    QCOMPARE(QByteArray::fromStdString(BuildLookupAddress(0, 0, 2, text.toStdString())),
             "https://dict.leo.org/?search=" + inAddress);
    QCOMPARE(QByteArray::fromStdString(BuildLookupAddress(0, 1, 0, text.toStdString())),
             "https://dict.leo.org/?searchLoc=-1&searchLocRelinked=-1&lp=frde&search=" + inAddress +
                 "&lang=fr&searchLoc=-1&searchLocRelinked=1&search=");
  }

  void longTextIsInsertedWhole() {
    const std::string text(5000, 'x');
    const std::string address = BuildLookupAddress(1, 0, 2, text);
    QCOMPARE(address, "https://www.linguee.de/search?direction=auto&query=" + text);
  }

  void serviceOrigin_data() {
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("origin");
    QTest::newRow("first") << 0 << "https://dict.leo.org";
    QTest::newRow("second") << 1 << "https://www.linguee.de";
    QTest::newRow("none") << -1 << "";
    QTest::newRow("beyond") << 2 << "";
  }
  void serviceOrigin() {
    QFETCH(int, service);
    QFETCH(QString, origin);
    QCOMPARE(QString::fromStdString(lookup::ServiceOrigin(service)), origin);
  }

  void failureMessage_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("own description") << "Page not found" << 0x80004005u << "Page not found";
    QTest::newRow("trailing stops, blanks, controls") << "Failed.. \r\n\t." << 0x80004005u << "Failed";
    QTest::newRow("inner stop kept") << "v1.2 failed" << 0u << "v1.2 failed";
    QTest::newRow("system text") << "" << 0x80004005u << "Unspecified error";
    QTest::newRow("system text trimmed") << " .\r\n" << 0x80070057u << "The parameter is incorrect";
    QTest::newRow("no text at all") << "" << 0x800C000Eu << "OLE error 800C000E";
    QTest::newRow("small code") << "" << 0x1Au << "OLE error 0000001A";
  }
  void failureMessage() {
    QFETCH(QString, description);
    QFETCH(quint32, code);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdString(lookup::BrowserFailureMessage(description.toStdString(), code)), message);
  }
};

QTEST_APPLESS_MAIN(TestLookup)
#include "tst_lookup.moc"
