// The hotkey's work: copy what is selected in the focused program, look it
// up, and bring the window to the front.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "app/Unit1.h"
#include "platform/Clipboard.h"
#include "platform/Keyboard.h"
#include "tray/CoolTrayIcon.h"

namespace {

constexpr int kReleaseWaitMs = 1000;
constexpr int kCopyWaitMs = 1000;
constexpr int kPollMs = 5;

// Keeps the user's keys and clicks away from the program's windows while a
// wait lets the event loop run.
class InputBlocker : public QObject {
 public:
  InputBlocker() { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      default:
        return false;
    }
  }
};

// Runs the event loop until done() holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  InputBlocker blocker;
  QEventLoop loop;
  QTimer poll;
  int waited = 0;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    waited += kPollMs;
    if (done() || waited >= timeoutMs) loop.quit();
  });
  poll.start(kPollMs);
  loop.exec();
  return done();
}

}  // namespace

void TForm1::HotKeyManager1HotKeyPressed(std::uint32_t HotKey, std::uint16_t Index) {
  (void)Index;
  if (HotKey != FHotKey) return;
  if (capturing_) return;  // a press while this one still waits for its copy
  capturing_ = true;
  QString text;
  try {
    text = CaptureSelection();
  } catch (...) {
    capturing_ = false;
    throw;
  }
  capturing_ = false;
  Editbox1->setText(text);
  Button1Click();
  CoolTrayIcon1->ShowMainWindow();
  Form1->raise();
}

QString TForm1::CaptureSelection() {
  platform::IKeyboard& keyboard = *platform_.keyboard;
  platform::IClipboard& clipboard = *platform_.clipboard;
  // The focused program must see a clean Ctrl+C, not Ctrl+Alt+C: wait until
  // the user has let go of the hotkey.
  WaitUntil([&] { return !keyboard.AnyKeyHeld(); }, kReleaseWaitMs);

  const std::uint64_t before = clipboard.ChangeCount();
  keyboard.InjectKey(platform::kVirtualKeyControl, false);
  keyboard.InjectKey(platform::kVirtualKeyC, false);
  keyboard.InjectKey(platform::kVirtualKeyC, true);
  keyboard.InjectKey(platform::kVirtualKeyControl, true);
  // The copy lands only once the focused program has handled the keys.
  if (WaitUntil([&] { return clipboard.ChangeCount() != before; }, kCopyWaitMs)) return clipboard.Text();
  // Nothing was copied: the text selected right now, or else the clipboard as it is.
  if (auto selected = clipboard.SelectionText(); selected && !selected->isEmpty()) return *selected;
  return clipboard.Text();
}
