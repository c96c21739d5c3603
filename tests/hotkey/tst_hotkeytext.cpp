#include <QtTest>

#include <string>

#include "hotkey/HotKeyText.h"

using namespace hotkey;

class TestHotKeyText : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("code");
    auto row = [](const char* name, const QByteArray& text, uint code) { QTest::newRow(name) << text << code; };

    row("worked example", "CTRL+ALT+F12", 0xC07B);
    // The table of results.
    row("any modifier order", "Alt+Ctrl+F12", 0xC07B);
    row("repeated modifier counts once", "Ctrl+Ctrl+F12", 0x407B);
    row("key alone", "F12", 0x7B);
    row("single letter raised", "Ctrl+a", 0x4041);
    row("digit", "Ctrl+7", 0x4037);
    row("empty item inside", "Ctrl++F12", 0x407B);
    row("separator at start", "+Ctrl+F12", 0x407B);
    row("separator at end", "Ctrl+F12+", 0x407B);
    row("plus cannot be a key", "Ctrl++", 0);
    row("modifier as key", "Ctrl+Alt", 0);
    row("Win alone", "Win", 0);
    row("unknown modifier word", "Ctrl+Foo+F12", 0);
    row("lower-case modifier word names a key", "Ctrl+ctrl", 0x4011);
    // Blanks and letter case.
    row("blanks around items", "  Ctrl  +  Alt  +  F12  ", 0xC07B);
    row("tabs trimmed", "\tCtrl\t+\tAlt\t+\tF12\t", 0xC07B);
    row("mixed case", "cTrL+aLt+f12", 0xC07B);
    row("every modifier", "Shift+Ctrl+Alt+Win+F12", 0x1E07B);
    row("Win word any case", "WIN+a", 0x10041);
    row("named key with blank", "Ctrl+page up", 0x4021);
    row("Clear comes before Num 5", "Ctrl+Num 5", 0x400C);
    row("exact Shift in key position", "Ctrl+Shift", 0);
    row("lower shift names a key", "Ctrl+shift", 0x4010);
    row("no key named win", "Alt+win", 0);
    row("unknown key", "Ctrl+F25", 0);
    row("blank-only key", "Ctrl+\t", 0);
    row("8-bit character", "Ctrl+\xE4", 0);
    // Punctuation keys by their character.
    row("semicolon", "Ctrl+;", 0x40BA);
    row("slash is not the keypad's", "Ctrl+/", 0x40BF);
    row("minus is not the keypad's", "Ctrl+-", 0x40BD);
    row("backslash first of two", "Ctrl+\\", 0x40DC);
    row("grave", "Ctrl+`", 0x40C0);
    row("punctuation alone", ";", 0xBA);
    // Line breaks separate like "+".
    row("LF separates", "Ctrl\nF12", 0x407B);
    row("CR LF before plus", "Ctrl\r\n+F12", 0x407B);
    row("CR LF after plus", "Ctrl+\r\nF12", 0x407B);
    // Quotes protect separators and stay in the item.
    row("lone quote is the apostrophe key", "Ctrl+'", 0x40DE);
    row("apostrophe between blanks", "Ctrl + ' ", 0x40DE);
    row("quote protects a plus", "Ctrl+'+", 0);
    row("quote protects a plus after blanks", "Ctrl + ' + ", 0);
    row("quote protects a line break", "Ctrl+'\n+", 0);
    row("quoted plus", "Ctrl+'+'", 0);
    row("quoted modifier", "'Ctrl'+F12", 0);
    row("double quote is no key", "Ctrl+\"", 0);
    // Nothing to convert.
    row("empty", "", 0);
    row("blanks only", "   ", 0);
    row("plus only", "+", 0);
    row("line break only", "\r\n", 0);
    row("byte-order mark", "\xEF\xBB\xBF" "CTRL+ALT+F12", 0);
    row("byte-order mark before key", "\xEF\xBB\xBF" "F12", 0);
  }
  void parse() {
    QFETCH(QByteArray, text);
    QFETCH(uint, code);
    const std::string s = text.toStdString();
    QCOMPARE(ParseHotKeyText(s), code);
  }

  void keyNames_data() {
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("backspace") << 8u << "Backspace";
    QTest::newRow("ctrl") << 17u << "Ctrl";
    QTest::newRow("right ctrl shares it") << 163u << "Ctrl";
    QTest::newRow("f12") << 123u << "F12";
    QTest::newRow("f24") << 135u << "F24";
    QTest::newRow("keypad") << 96u << "Num 0";
    QTest::newRow("semicolon") << 186u << ";";
    QTest::newRow("no key") << 10u << "";
    QTest::newRow("below range") << 7u << "";
    QTest::newRow("above range") << 256u << "";
  }
  void keyNames() {
    QFETCH(uint, code);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(KeyNameOf(code)), name);
  }

  void findByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("code");
    QTest::newRow("first Ctrl") << "Ctrl" << 17u;
    QTest::newRow("case ignored") << "cTRL" << 17u;
    QTest::newRow("first F12") << "f12" << 123u;
    QTest::newRow("first Shift") << "SHIFT" << 16u;
    QTest::newRow("first Alt") << "alt" << 18u;
    QTest::newRow("keypad divide") << "Num /" << 111u;
    QTest::newRow("unknown") << "Hyper" << 0u;
    QTest::newRow("empty names no key") << "" << 0u;
  }
  void findByName() {
    QFETCH(QString, name);
    QFETCH(uint, code);
    QCOMPARE(FindKeyByName(name.toStdString()), code);
  }

  // Every named code is found by its name at that code or at an earlier one of the same name.
  void everyNameFindsItsFirstKey() {
    for (uint code = 8; code <= 255; ++code) {
      const std::string name = KeyNameOf(code);
      if (name.empty()) continue;
      const uint found = FindKeyByName(name);
      QVERIFY2(found != 0 && found <= code && KeyNameOf(found) == name, name.c_str());
    }
  }

  void makeAndSplit_data() {
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("vk");
    QTest::addColumn<uint>("code");
    QTest::newRow("ctrl alt f12") << (kModControl | kModAlt) << 0x7Bu << 0xC07Bu;
    QTest::newRow("no modifier") << 0u << 0x7Bu << 0x7Bu;
    QTest::newRow("shift") << kModShift << 0x41u << 0x2041u;
    QTest::newRow("win") << kModWin << 0x41u << 0x10041u;
    QTest::newRow("all") << (kModShift | kModControl | kModAlt | kModWin) << 0xFFu << 0x1E0FFu;
  }
  void makeAndSplit() {
    QFETCH(uint, flags);
    QFETCH(uint, vk);
    QFETCH(uint, code);
    QCOMPARE(MakeHotKeyCode(flags, vk), code);
    std::uint32_t splitFlags = 99, splitVk = 99;
    SplitHotKeyCode(code, &splitFlags, &splitVk);
    QCOMPARE(splitFlags, flags);
    QCOMPARE(splitVk, vk);
  }
};

QTEST_GUILESS_MAIN(TestHotKeyText)
#include "tst_hotkeytext.moc"
