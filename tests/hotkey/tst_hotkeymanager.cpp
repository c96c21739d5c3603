#include <QtTest>

#include <memory>

#include "hotkey/HotKeyAtoms_p.h"
#include "hotkey/HotKeyManager.h"

using hotkey::THotKeyManager;

namespace {

// Records what the component asks of the desktop.
struct RecordingHotKeys : platform::IGlobalHotKeys {
  QStringList calls;
  bool refuse = false;
  bool answerLater = false;
  std::string text;  // of the last request
  void Register(const platform::HotKeyRequest& r) override {
    calls << QString("register %1 %2 %3").arg(r.id, 0, 16).arg(r.modifiers).arg(r.virtualKey, 0, 16);
    text = r.text;
    if (!answerLater && onRegistered)
      onRegistered(r.id, refuse ? platform::HotKeyStatus::kTaken : platform::HotKeyStatus::kActive);
  }
  void Unregister(std::uint16_t id) override { calls << QString("unregister %1").arg(id, 0, 16); }
};

struct Press {
  std::uint32_t code;
  std::uint16_t id;
};

}  // namespace

class TestHotKeyManager : public QObject {
  Q_OBJECT

 private slots:
  void registersUnderNamedIdentifier_data() {
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("vk");
    QTest::addColumn<QString>("text");
    QTest::newRow("ctrl alt f12") << 0xC07Bu << 3u << 0x7Bu << "CTRL+ALT+F12";
    QTest::newRow("key alone") << 0x7Bu << 0u << 0x7Bu << "F12";
    QTest::newRow("shift win a") << 0x12041u << 12u << 0x41u << "SHIFT+WIN+A";
  }
  void registersUnderNamedIdentifier() {
    QFETCH(uint, code);
    QFETCH(uint, modifiers);
    QFETCH(uint, vk);
    QFETCH(QString, text);
    RecordingHotKeys host;
    THotKeyManager manager(host);
    const std::uint16_t id = manager.RegisterHotKeyCode(code);
    QVERIFY(id >= 0xC000);
    QCOMPARE(QString::fromStdString(hotkey::HotKeyAtomName(id)), QString("HotKeyManagerHotKey%1").arg(code));
    QCOMPARE(host.calls, QStringList{QString("register %1 %2 %3").arg(id, 0, 16).arg(modifiers).arg(vk, 0, 16)});
    QCOMPARE(QString::fromStdString(host.text), text);
  }

  // A desktop that asks the user answers later; a refusal then gives the
  // identifier up as an immediate one does, and both are reported.
  void answerLater_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << int(platform::HotKeyStatus::kActive);
    QTest::newRow("refused") << int(platform::HotKeyStatus::kTaken);
  }
  void answerLater() {
    QFETCH(int, status);
    const bool accepted = platform::HotKeyStatus(status) == platform::HotKeyStatus::kActive;
    RecordingHotKeys host;
    host.answerLater = true;
    THotKeyManager manager(host);
    QVector<QPair<uint, int>> answers;
    manager.OnRegistration = [&](std::uint32_t code, platform::HotKeyStatus s) { answers.append({code, int(s)}); };
    const std::uint16_t id = manager.RegisterHotKeyCode(0xC07B);
    QVERIFY(id != 0);
    QVERIFY(answers.isEmpty());
    host.onRegistered(id, platform::HotKeyStatus(status));
    QCOMPARE(answers, (QVector<QPair<uint, int>>{{0xC07Bu, status}}));
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey49275"), accepted ? id : std::uint16_t(0));
    host.onRegistered(id, platform::HotKeyStatus(status));  // an answer for nothing held is passed over
    QCOMPARE(answers.size(), accepted ? 2 : 1);
  }

  void refusalReleasesIdentifier() {
    RecordingHotKeys host;
    host.refuse = true;
    THotKeyManager manager(host);
    QCOMPARE(manager.RegisterHotKeyCode(0xC07B), std::uint16_t(0));
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey49275"), std::uint16_t(0));
    QCOMPARE(host.calls.size(), 1);
  }

  // The identifier is counted: a refusal elsewhere or the end of one holder
  // does not take it from another.
  void identifierSharedByCode() {
    RecordingHotKeys firstHost, refusingHost, secondHost;
    refusingHost.refuse = true;
    auto first = std::make_unique<THotKeyManager>(firstHost);
    const std::uint16_t id = first->RegisterHotKeyCode(0xC07B);
    QCOMPARE(THotKeyManager(refusingHost).RegisterHotKeyCode(0xC07B), std::uint16_t(0));
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey49275"), id);
    {
      THotKeyManager second(secondHost);
      QCOMPARE(second.RegisterHotKeyCode(0xC07B), id);
      QVERIFY(second.RegisterHotKeyCode(0x407B) != id);
    }
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey49275"), id);
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey16507"), std::uint16_t(0));
    first.reset();
    QCOMPARE(hotkey::FindHotKeyAtom("HotKeyManagerHotKey49275"), std::uint16_t(0));
  }

  void press_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("vk");
    QTest::addColumn<bool>("raised");
    QTest::newRow("registered combination") << 3u << 0x7Bu << true;
    QTest::newRow("modifier missing") << 2u << 0x7Bu << false;
    QTest::newRow("extra modifier") << 11u << 0x7Bu << false;
    QTest::newRow("other key") << 3u << 0x7Au << false;
  }
  void press() {
    QFETCH(uint, modifiers);
    QFETCH(uint, vk);
    QFETCH(bool, raised);
    RecordingHotKeys host;
    THotKeyManager manager(host);
    const std::uint16_t id = manager.RegisterHotKeyCode(0xC07B);
    QVector<Press> presses;
    manager.OnHotKeyPressed = [&](std::uint32_t code, std::uint16_t index) { presses.push_back({code, index}); };
    QVERIFY(host.onPressed);
    host.onPressed(id, modifiers, vk);
    QCOMPARE(presses.size(), raised ? 1 : 0);
    if (raised) {
      QCOMPARE(presses[0].code, 0xC07Bu);
      QCOMPARE(presses[0].id, id);
    }
  }

  void releasesLastToFirst() {
    RecordingHotKeys host;
    QStringList expected;
    {
      THotKeyManager manager(host);
      std::uint16_t ids[3];
      ids[0] = manager.RegisterHotKeyCode(0xC07B);
      ids[1] = manager.RegisterHotKeyCode(0x407B);
      ids[2] = manager.RegisterHotKeyCode(0x7B);
      for (int i = 2; i >= 0; --i) expected << QString("unregister %1").arg(ids[i], 0, 16);
      host.calls.clear();
    }
    QCOMPARE(host.calls, expected);
    QVERIFY(!host.onPressed);  // no press can reach a destroyed component
    for (const char* name : {"HotKeyManagerHotKey49275", "HotKeyManagerHotKey16507", "HotKeyManagerHotKey123"})
      QCOMPARE(hotkey::FindHotKeyAtom(name), std::uint16_t(0));
  }
};

QTEST_GUILESS_MAIN(TestHotKeyManager)
#include "tst_hotkeymanager.moc"
