#pragma once
// Recording stand-ins for the desktop parts the main window reaches.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/BrowserView.h"
#include "platform/Clipboard.h"
#include "platform/Keyboard.h"
#include "platform/GlobalHotKeys.h"
#include "platform/MessageBoxes.h"
#include "platform/SelectionSource.h"
#include "platform/TrayIcon.h"

struct FakeBrowser : platform::IBrowserView {
  QStringList calls;     // "Navigate <address>", "GoBack", ...
  QStringList prepared;  // the origin of each Prepare, kept apart: it never shows
  QWidget* host = nullptr;
  platform::BrowserResult next = platform::BrowserResult::Success();
  QString selected;  // the page's selected text

  void AttachHost(QWidget* h) override { host = h; }
  platform::BrowserResult Navigate(const QByteArray& address) override {
    return Record("Navigate " + QString::fromUtf8(address));
  }
  platform::BrowserResult GoBack() override { return Record("GoBack"); }
  platform::BrowserResult GoForward() override { return Record("GoForward"); }
  platform::BrowserResult Refresh() override { return Record("Refresh"); }
  void SetResting(bool resting) override { calls << (resting ? "Rest" : "Wake"); }
  QString SelectedText() override { return selected; }
  void Prepare(const QByteArray& origin) override { prepared << QString::fromUtf8(origin); }

 private:
  platform::BrowserResult Record(const QString& call) {
    calls << call;
    return next;
  }
};

struct FakeHotKeys : platform::IGlobalHotKeys {
  QStringList calls;  // "Register <id> <modifiers> <key> <text>", "Unregister <id>"
  // The answer to each registration, given at once; nothing: held for Answer().
  std::optional<platform::HotKeyStatus> answer = platform::HotKeyStatus::kActive;

  void Register(const platform::HotKeyRequest& r) override {
    calls << QString("Register %1 %2 %3 %4").arg(r.id).arg(r.modifiers).arg(r.virtualKey).arg(QString::fromStdString(r.text));
    if (answer) Answer(r.id, *answer);
  }
  void Unregister(std::uint16_t id) override { calls << QString("Unregister %1").arg(id); }
  void Answer(std::uint16_t id, platform::HotKeyStatus status) {
    if (onRegistered) onRegistered(id, status);
  }
  // A press of the combination, as the desktop reports it.
  void Press(std::uint16_t id, std::uint32_t modifiers, std::uint32_t key) {
    if (onPressed) onPressed(id, modifiers, key);
  }
};

// The desktop's capture: answers each start from the event loop with what
// is set, or holds the answer for Answer().
struct FakeSelectionSource : platform::ISelectionSource {
  std::optional<platform::CapturedText> result = platform::CapturedText{};
  int starts = 0;

  bool Start(std::function<void(const platform::CapturedText&)> done) override {
    if (pending_) return false;
    ++starts;
    pending_ = std::move(done);
    if (result) QTimer::singleShot(0, &context_, [this, r = *result] { Answer(r); });
    return true;
  }
  bool Busy() const { return bool(pending_); }
  void Answer(const platform::CapturedText& r) {
    if (auto done = std::exchange(pending_, nullptr)) done(r);
  }

 private:
  QObject context_;
  std::function<void(const platform::CapturedText&)> pending_;
};

struct FakeTrayIcon : platform::ITrayIcon {
  bool available = true;
  int icons = 0;  // icons in the notification area
  QStringList calls;

  bool HostAvailable() override { return available; }
  void Show(const QIcon& icon) override {
    calls << QString("Show %1x%2").arg(icon.availableSizes().value(0).width()).arg(icon.availableSizes().value(0).height());
    icons = 1;
  }
  void Remove() override {
    calls << "Remove";
    icons = 0;
  }
  void LeftClick() {
    if (onLeftClick) onLeftClick();
  }
  // The notification area goes away (false) or comes back (true).
  void SetHost(bool there) {
    available = there;
    if (onHostChanged) onHostChanged();
  }
};

// The focused program: Ctrl+C injected as four events copies its selection.
struct FakeKeyboard : platform::IKeyboard {
  QStringList events;  // "17 down", "67 down", "67 up", "17 up"
  int heldPolls = 0;   // how many more times a key reads as held
  std::function<void()> onCopy;

  bool AnyKeyHeld() override {
    if (heldPolls > 0) return heldPolls-- > 0;
    if (!events.contains("keys up")) events << "keys up";
    return false;
  }
  void InjectKey(std::uint32_t key, bool up) override {
    events << QString("%1 %2").arg(key).arg(up ? "up" : "down");
    if (events.mid(events.size() - 4) == QStringList({"17 down", "67 down", "67 up", "17 up"}) && onCopy) onCopy();
  }
};

struct FakeClipboard : platform::IClipboard {
  QString text;
  std::optional<QString> selection;
  bool focusedOwnsSelection = false;  // the focused program owns the primary selection
  std::optional<QString> copies;  // what the focused program copies on Ctrl+C, if anything
  bool unreadable = false;
  std::uint64_t changes = 0;
  int reads = 0;
  int lateBy = 0;                   // polls of the change count before a copy shows
  std::function<void()> whileLate;  // runs once while the copy is still on its way
  std::function<void()> whileReading;  // runs inside each reading, as a real one runs the event loop
  bool selectionTooLarge = false;
  bool selectionSilent = false;  // the focused owner of the selection does not answer

  std::uint64_t ChangeCount() override {
    if (pending && lateBy-- <= 0) {
      pending = false;
      text = *copies;
      ++changes;
    } else if (pending && whileLate) {
      std::exchange(whileLate, nullptr)();
    }
    return changes;
  }
  QString Text() override {
    ++reads;
    if (whileReading) whileReading();
    if (unreadable) throw platform::ClipboardFailure(platform::CaptureFailure::kNoAnswer, "Cannot open clipboard");
    return text;
  }
  std::optional<QString> SelectionText() override { return selection; }
  std::optional<QString> FocusedProgramSelection() override {
    if (!focusedOwnsSelection) return std::nullopt;
    if (whileReading) whileReading();
    if (selectionTooLarge) throw platform::ClipboardFailure(platform::CaptureFailure::kTooLarge, "too large");
    if (selectionSilent) throw platform::ClipboardFailure(platform::CaptureFailure::kNoAnswer, "Cannot open clipboard");
    return selection.value_or(QString());
  }
  void EndReadingsBy(QDeadlineTimer deadline) override { readingsEndBy << deadline; }
  QList<QDeadlineTimer> readingsEndBy;  // each deadline set for the readings, in order
  void Copied() {
    if (!copies) return;
    pending = true;
  }

 private:
  bool pending = false;
};

struct FakeBoxes : platform::IMessageBoxes {
  struct Box {
    QWidget* owner;
    QString text;
    QString caption;
    platform::BoxIcon icon;
  };
  QList<Box> shown;
  std::function<void()> whileOpen;  // runs as if inside the box's own loop

  void Show(QWidget* owner, const QString& text, const QString& caption, platform::BoxIcon icon) override {
    shown.append({owner, text, caption, icon});
    if (whileOpen) whileOpen();
  }
};
