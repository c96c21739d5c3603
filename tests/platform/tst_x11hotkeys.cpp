#include <QGuiApplication>
#include "Waits.h"
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

#include "hotkey/HotKeyManager.h"
#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11Keymap.h"
#include "X11TestClient.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

using platform::HotKeyStatus;
using platform::X11GlobalHotKeys;

using x11test::OtherClient;

namespace {

constexpr unsigned VK_NO_KEY = 10;  // a virtual-key code without an X key
constexpr std::uint32_t kCtrlShift = platform::kModControl | platform::kModShift;

// Turns lock keys on for a test and off again whatever its outcome.
class LocksOn {
 public:
  LocksOn(OtherClient& client, std::vector<KeySym> keys) : client_(client), keys_(std::move(keys)) { Toggle(); }
  ~LocksOn() { Toggle(); }

 private:
  void Toggle() {
    for (KeySym key : keys_) client_.Type({key});
  }
  OtherClient& client_;
  std::vector<KeySym> keys_;
};

// The key grabs any client gives up, as the server sees the requests (the
// RECORD extension): a gap in a grab cannot be seen from its presses alone.
class UngrabRecorder {
 public:
  UngrabRecorder() : control_(XOpenDisplay(nullptr)), data_(XOpenDisplay(nullptr)) {
    if (!control_ || !data_) return;
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_UngrabKey;
    range->core_requests.last = X_UngrabKey;
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control_, False);
    if (!context_ || !XRecordEnableContextAsync(data_, context_, &UngrabRecorder::Intercept, reinterpret_cast<XPointer>(this)))
      return;
    XFlush(data_);
    started_ = QTest::qWaitFor(
        [this] {
          XRecordProcessReplies(data_);
          return started_;
        },
        kWaitMs);
  }
  ~UngrabRecorder() {
    if (context_) {
      XRecordDisableContext(control_, context_);
      XSync(control_, False);
      XRecordFreeContext(control_, context_);
    }
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
  }
  UngrabRecorder(const UngrabRecorder&) = delete;
  UngrabRecorder& operator=(const UngrabRecorder&) = delete;

  bool ok() const { return started_; }
  // The keycodes of the ungrabs so far.
  std::vector<unsigned> Keycodes() {
    XRecordProcessReplies(data_);
    return keycodes_;
  }

 private:
  static void Intercept(XPointer self, XRecordInterceptData* data) {
    auto* recorder = reinterpret_cast<UngrabRecorder*>(self);
    if (data->category == XRecordStartOfData) recorder->started_ = true;
    if (data->category == XRecordFromClient && data->data_len > 0 && data->data[0] == X_UngrabKey)
      recorder->keycodes_.push_back(data->data[1]);
    XRecordFreeData(data);
  }

  Display* control_;
  Display* data_;
  XRecordContext context_ = 0;
  bool started_ = false;
  std::vector<unsigned> keycodes_;
};

struct Press {
  std::uint32_t code;
  std::uint16_t id;
};

// Registers and returns the answer, which X11 gives before Register returns.
std::optional<HotKeyStatus> Register(X11GlobalHotKeys& host, std::uint16_t id, std::uint32_t modifiers,
                                     std::uint32_t key) {
  std::optional<HotKeyStatus> answer;
  host.onRegistered = [&](std::uint16_t answered, HotKeyStatus status) {
    if (answered == id) answer = status;
  };
  host.Register({id, modifiers, key, ""});
  host.onRegistered = nullptr;
  return answer;
}

constexpr auto kActive = HotKeyStatus::kActive;

bool SetKeymap(const QStringList& arguments) {
  return QProcess::execute("setxkbmap", arguments) == 0;
}

}  // namespace

class TestX11GlobalHotKeys : public QObject {
  Q_OBJECT

 private slots:
  void keySyms_data() {
    QTest::addColumn<uint>("vk");
    QTest::addColumn<qulonglong>("keysym");
    QTest::newRow("letter") << uint('Q') << qulonglong(XK_q);
    QTest::newRow("digit") << uint('7') << qulonglong(XK_7);
    QTest::newRow("F12") << 123u << qulonglong(XK_F12);
    QTest::newRow("F24") << 135u << qulonglong(XK_F24);
    QTest::newRow("keypad 0") << 96u << qulonglong(XK_KP_0);
    QTest::newRow("page down") << 34u << qulonglong(XK_Next);
    QTest::newRow("semicolon") << 186u << qulonglong(XK_semicolon);
    QTest::newRow("no key") << 10u << qulonglong(0);
  }
  void keySyms() {
    QFETCH(uint, vk);
    QFETCH(qulonglong, keysym);
    QCOMPARE(qulonglong(platform::X11Keymap::KeySymOf(vk)), keysym);
  }

  void refusedWithoutX11() {
    if (QGuiApplication::platformName() == "xcb") QSKIP("runs on a platform without X11");
    X11GlobalHotKeys host;
    QCOMPARE(Register(host, 1, kCtrlShift, 120), HotKeyStatus::kUnsupported);
    host.Unregister(1);
  }

  void pressReachesComponent_data() {
    QTest::addColumn<QList<qulonglong>>("locks");
    QTest::newRow("no lock") << QList<qulonglong>{};
    QTest::newRow("caps lock") << QList<qulonglong>{XK_Caps_Lock};
    QTest::newRow("num lock") << QList<qulonglong>{XK_Num_Lock};
    QTest::newRow("both locks") << QList<qulonglong>{XK_Caps_Lock, XK_Num_Lock};
  }
  void pressReachesComponent() {
    QFETCH(QList<qulonglong>, locks);
    REQUIRE_X11();
    OtherClient other;
    QVERIFY(other.ok());
    X11GlobalHotKeys host;
    hotkey::THotKeyManager manager(host);
    QVector<Press> presses;
    manager.OnHotKeyPressed = [&](std::uint32_t code, std::uint16_t id) { presses.push_back({code, id}); };
    const std::uint16_t id = manager.RegisterHotKeyCode(0x6078);  // Ctrl+Shift+F9
    QVERIFY(id != 0);
    const std::uint16_t marker = manager.RegisterHotKeyCode(0x6077);  // Ctrl+Shift+F8
    QVERIFY(marker != 0);

    const unsigned numLock = other.NumLockMask();
    QVERIFY(numLock != 0 && numLock != LockMask);
    LocksOn on(other, {locks.begin(), locks.end()});
    unsigned expectedLocks = 0;
    for (qulonglong key : locks) expectedLocks |= key == XK_Caps_Lock ? LockMask : numLock;
    QCOMPARE(other.ModifierState(), expectedLocks);

    other.Type({XK_Control_L, XK_F9});  // not the hotkey: passes by
    other.Type({XK_Control_L, XK_Shift_L, XK_F9});
    other.Type({XK_Control_L, XK_Shift_L, XK_F8});
    // Presses arrive in order: once the last one is there, every earlier one is too.
    QTRY_COMPARE_WITH_TIMEOUT(presses.size() > 0 ? presses.back().code : 0u, 0x6077u, kWaitMs);
    QCOMPARE(presses.size(), 2);
    QCOMPARE(presses[0].code, 0x6078u);
    QCOMPARE(presses[0].id, id);
  }

  void refusedWhileAnotherClientHoldsIt_data() {
    QTest::addColumn<bool>("capsVariant");
    QTest::newRow("plain combination held") << false;
    QTest::newRow("caps lock variant held") << true;
  }
  void refusedWhileAnotherClientHoldsIt() {
    QFETCH(bool, capsVariant);
    REQUIRE_X11();
    OtherClient other;
    QVERIFY(other.ok());
    const unsigned mask = ControlMask | ShiftMask;
    const unsigned held = capsVariant ? mask | LockMask : mask;
    QVERIFY(other.Grab(XK_F10, held));
    X11GlobalHotKeys host;
    QCOMPARE(Register(host, 1, kCtrlShift, 121), HotKeyStatus::kTaken);
    other.Ungrab(XK_F10, held);
    // Nothing of the refused registration stays grabbed.
    for (unsigned variant : other.LockVariants(mask)) {
      QVERIFY(other.Grab(XK_F10, variant));
      other.Ungrab(XK_F10, variant);
    }
  }

  void unregisterReleasesEveryLockVariant() {
    REQUIRE_X11();
    OtherClient other;
    QVERIFY(other.ok());
    const unsigned mask = ControlMask | ShiftMask;
    X11GlobalHotKeys host;
    QCOMPARE(Register(host, 7, kCtrlShift, 122), kActive);
    for (unsigned variant : other.LockVariants(mask)) QVERIFY(!other.Grab(XK_F11, variant));
    host.Unregister(7);
    for (unsigned variant : other.LockVariants(mask)) {
      QVERIFY(other.Grab(XK_F11, variant));
      other.Ungrab(XK_F11, variant);
    }
  }

  // X would let this program grab the same combination twice; it must be
  // refused like a combination held by another program.
  void combinationHeldOnceInProcess() {
    REQUIRE_X11();
    X11GlobalHotKeys first, second;
    QCOMPARE(Register(first, 1, kCtrlShift, 'Q'), kActive);
    QCOMPARE(Register(second, 2, kCtrlShift, 'Q'), HotKeyStatus::kTaken);
    QCOMPARE(Register(first, 3, kCtrlShift, 'Q'), HotKeyStatus::kTaken);
    first.Unregister(1);
    QCOMPARE(Register(second, 2, kCtrlShift, 'Q'), kActive);
  }

  // With the server's default keymap Ctrl+Alt+F1..F12 switch consoles: the
  // server takes them before any grab. Told by the key's action, not its name.
  void serverActionKeys_data() {
    QTest::addColumn<QStringList>("keymap");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("vk");
    QTest::addColumn<int>("status");
    const QStringList usual{"-layout", "us", "-option", ""};
    const QStringList noServerKeys{"-layout", "us", "-option", "", "-option", "srvrkeys:none"};
    const uint ctrlAlt = platform::kModControl | platform::kModAlt;
    QTest::newRow("Ctrl+Alt+F12") << usual << ctrlAlt << 123u << int(HotKeyStatus::kServerAction);
    QTest::newRow("Ctrl+Alt+F1") << usual << ctrlAlt << 112u << int(HotKeyStatus::kServerAction);
    QTest::newRow("Ctrl+Shift+F12") << usual << kCtrlShift << 123u << int(kActive);
    QTest::newRow("Alt+F12") << usual << uint(platform::kModAlt) << 123u << int(kActive);
    QTest::newRow("Ctrl+Alt+F12, server keys off") << noServerKeys << ctrlAlt << 123u << int(kActive);
    QTest::newRow("Ctrl+Alt+Backspace ends the server")
        << QStringList{"-layout", "us", "-option", "", "-option", "terminate:ctrl_alt_bksp"} << ctrlAlt << 8u
        << int(HotKeyStatus::kServerAction);
    QTest::newRow("Ctrl+Alt+Backspace, by default") << usual << ctrlAlt << 8u << int(kActive);
    QTest::newRow("no such key") << usual << ctrlAlt << uint(VK_NO_KEY) << int(HotKeyStatus::kNoSuchKey);
  }
  void serverActionKeys() {
    QFETCH(QStringList, keymap);
    QFETCH(uint, modifiers);
    QFETCH(uint, vk);
    QFETCH(int, status);
    REQUIRE_X11();
    auto restore = qScopeGuard([] { SetKeymap({"-layout", "us", "-option", ""}); });
    QVERIFY(SetKeymap(keymap));
    X11GlobalHotKeys host;
    QCOMPARE(Register(host, 1, modifiers, vk), HotKeyStatus(status));
    host.Unregister(1);
  }

  // Alt is whichever modifier the modifier map gives its keys, not always Mod1.
  void altFromModifierMap() {
    REQUIRE_X11();
    OtherClient other;
    XModifierKeymap* saved = other.MoveModifier(Mod1MapIndex, Mod3MapIndex);
    auto restore = qScopeGuard([&] {
      other.SetModifiers(saved);
      XFreeModifiermap(saved);
    });
    X11GlobalHotKeys host;
    hotkey::THotKeyManager manager(host);
    QVector<std::uint32_t> presses;
    manager.OnHotKeyPressed = [&](std::uint32_t code, std::uint16_t) { presses.push_back(code); };
    QVERIFY(manager.RegisterHotKeyCode(0x8074) != 0);  // Alt+F5
    other.Type({XK_Alt_L, XK_F5});
    QCOMPARE(other.ModifierState(), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(presses, QVector<std::uint32_t>{0x8074u}, kWaitMs);
  }

  // A letter hotkey stays on the key that carries its letter when the layout
  // changes (Y and Z swap between us and de), and not on the one that did.
  void followsLayoutChange() {
    REQUIRE_X11();
    auto restore = qScopeGuard([] { SetKeymap({"-layout", "us"}); });
    QVERIFY(SetKeymap({"-layout", "us"}));
    X11GlobalHotKeys host;
    hotkey::THotKeyManager manager(host);
    QVector<std::uint32_t> presses;
    manager.OnHotKeyPressed = [&](std::uint32_t code, std::uint16_t) { presses.push_back(code); };
    const std::uint32_t ctrlAltZ = 0xC000 + 'Z', marker = 0x6077;  // Ctrl+Shift+F8
    QVERIFY(manager.RegisterHotKeyCode(ctrlAltZ) != 0);
    QVERIFY(manager.RegisterHotKeyCode(marker) != 0);
    for (const char* layout : {"de", "us"}) {
      QVERIFY(SetKeymap({"-layout", layout}));
      presses.clear();
      // The new grab follows the keymap's change notice: press until it is there.
      QVERIFY2(QTest::qWaitFor(
                   [&] {
                     OtherClient typist;  // a new connection knows the new keymap
                     typist.Type({XK_Control_L, XK_Alt_L, XK_z});
                     return QTest::qWaitFor([&] { return presses.contains(ctrlAltZ); }, 300);
                   },
                   kWaitMs),
               layout);
      presses.clear();
      OtherClient typist;
      typist.Type({XK_Control_L, XK_Alt_L, XK_y});  // the key Z had before: passes by
      typist.Type({XK_Control_L, XK_Shift_L, XK_F8});
      QTRY_VERIFY_WITH_TIMEOUT(presses.contains(marker), kWaitMs);
      QCOMPARE(presses, QVector<std::uint32_t>{marker});
    }
  }

  // A keymap notice that moves nothing (the same layout again, as when
  // another keyboard takes over at its first key) leaves every grab as it
  // is: a press between giving a grab up and taking it again would be lost.
  void grabKeptWhenTheKeyStays() {
    REQUIRE_X11();
    auto restore = qScopeGuard([] { SetKeymap({"-layout", "us"}); });
    QVERIFY(SetKeymap({"-layout", "us"}));
    X11GlobalHotKeys host;
    hotkey::THotKeyManager manager(host);
    QVERIFY(manager.RegisterHotKeyCode(0xC000 + 'Z') != 0);  // Ctrl+Alt+Z: moves on "de"
    QVERIFY(manager.RegisterHotKeyCode(0x6077) != 0);         // Ctrl+Shift+F8: stays
    Display* probe = XOpenDisplay(nullptr);
    QVERIFY(probe);
    const unsigned zOnUs = XKeysymToKeycode(probe, XK_z), f8 = XKeysymToKeycode(probe, XK_F8);
    XCloseDisplay(probe);
    UngrabRecorder ungrabs;
    QVERIFY(ungrabs.ok());
    const auto given = [&ungrabs](unsigned keycode) {
      const std::vector<unsigned> keycodes = ungrabs.Keycodes();
      return std::count(keycodes.begin(), keycodes.end(), keycode);
    };
    QVERIFY(SetKeymap({"-layout", "us"}));
    // The change that does move a key comes after, and is seen by its ungrab.
    QVERIFY(SetKeymap({"-layout", "de"}));
    QTRY_VERIFY_WITH_TIMEOUT(given(zOnUs) > 0, kWaitMs);
    QCOMPARE(given(f8), 0L);
    QCOMPARE(given(zOnUs), 4L);  // each lock variant, once
  }
};

int main(int argc, char** argv) {
  // Without a display only the headless behaviour is checked.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TestX11GlobalHotKeys test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_x11hotkeys.moc"
