#include <QGuiApplication>
#include <QtTest>

#include <vector>

#include "hotkey/HotKeyManager.h"
#include "platform/X11GlobalHotKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using platform::X11GlobalHotKeys;

#define REQUIRE_X11()                                      \
  if (QGuiApplication::platformName() != "xcb")           \
  QSKIP("needs an X11 display")

namespace {

constexpr std::uint32_t kCtrlShift = platform::kModControl | platform::kModShift;

Display* g_trapped = nullptr;
int g_errors = 0;

int CountError(Display* display, XErrorEvent*) {
  if (display == g_trapped) ++g_errors;
  return 0;
}

// Another program on the same display: it competes for grabs and types.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;
  bool ok() const { return display_ != nullptr; }

  bool Grab(KeySym key, unsigned mask) {
    XSync(display_, False);
    g_trapped = display_;
    g_errors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountError);
    XGrabKey(display_, XKeysymToKeycode(display_, key), mask, DefaultRootWindow(display_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    g_trapped = nullptr;
    return g_errors == 0;
  }
  void Ungrab(KeySym key, unsigned mask) {
    XUngrabKey(display_, XKeysymToKeycode(display_, key), mask, DefaultRootWindow(display_));
    XSync(display_, False);
  }
  // Presses the keys in order and releases them in reverse.
  void Type(const std::vector<KeySym>& chord) {
    for (KeySym key : chord) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    for (auto it = chord.rbegin(); it != chord.rend(); ++it)
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    XSync(display_, False);
  }
  unsigned ModifierState() {
    Window root, child;
    int x, y, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return mask & 0xFF;
  }
  unsigned NumLockMask() {
    const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display_);
    unsigned mask = 0;
    for (int m = 0; m < 8; ++m)
      for (int k = 0; k < map->max_keypermod; ++k)
        if (numLock && map->modifiermap[m * map->max_keypermod + k] == numLock) mask = 1u << m;
    XFreeModifiermap(map);
    return mask;
  }
  std::vector<unsigned> LockVariants(unsigned mask) {
    const unsigned num = NumLockMask();
    return {mask, mask | LockMask, mask | num, mask | num | LockMask};
  }

 private:
  Display* display_;
};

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

struct Press {
  std::uint32_t code;
  std::uint16_t id;
};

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
    QCOMPARE(qulonglong(X11GlobalHotKeys::KeySymOf(vk)), keysym);
  }

  void refusedWithoutX11() {
    if (QGuiApplication::platformName() == "xcb") QSKIP("runs on a platform without X11");
    X11GlobalHotKeys host;
    QVERIFY(!host.Register(1, kCtrlShift, 120));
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

    LocksOn on(other, {locks.begin(), locks.end()});
    unsigned expectedLocks = 0;
    for (qulonglong key : locks) expectedLocks |= key == XK_Caps_Lock ? LockMask : other.NumLockMask();
    QCOMPARE(other.ModifierState(), expectedLocks);

    other.Type({XK_Control_L, XK_F9});  // not the hotkey: passes by
    other.Type({XK_Control_L, XK_Shift_L, XK_F9});
    QTRY_COMPARE(presses.size(), 1);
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
    QVERIFY(!host.Register(1, kCtrlShift, 121));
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
    QVERIFY(host.Register(7, kCtrlShift, 122));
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
    QVERIFY(first.Register(1, kCtrlShift, 'Q'));
    QVERIFY(!second.Register(2, kCtrlShift, 'Q'));
    QVERIFY(!first.Register(3, kCtrlShift, 'Q'));
    first.Unregister(1);
    QVERIFY(second.Register(2, kCtrlShift, 'Q'));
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
