#pragma once
// The desktop layer of Wayland: the hotkey through the desktop portal, the
// selection through wl-clipboard where the compositor lets another program
// read it, no key injection.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/none/NoFrameExtents.h"
#include "platform/wayland/ClipboardWatch.h"
#include "platform/wayland/GnomeShortcutHotKey.h"
#include "platform/wayland/PrimarySelectionReader.h"
#include "platform/wayland/WaylandActivation.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"
#include "platform/wayland/WaylandSelectionSource.h"

namespace platform {

class WaylandDesktop : public IDesktop {
 public:
  // lookupOption: what the program's executable takes to look the selection
  // up, for a desktop that runs a command on a key. Data-control, where the
  // compositor has it, lets wl-paste read the selections from outside and
  // tells when the clipboard changes; where it has none (GNOME), wl-paste
  // would map a window of its own, so the selection is read with the focus.
  explicit WaylandDesktop(const std::string& lookupOption = {})
      : watch_(ClipboardWatch::Connect()), selection_(watch_ != nullptr) {
    hotkeys_.onActivationToken = [this](const std::string& token) { OfferActivationToken(token); };
    // GNOME binds no shortcut for a program but runs the custom ones of its settings.
    if (GnomeShortcutHotKey::IsGnome(qgetenv("XDG_CURRENT_DESKTOP").toStdString()))
      hotkeys_.desktopShortcut = GnomeShortcutHotKey(
          QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), lookupOption,
          QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/quorvel/gnome-shortcut"))
              .toStdString());
    if (!watch_) return;
    ClipboardWatch* watch = watch_.get();
    selection_.msSinceClipboardChange = [watch] { return watch->MsSinceClipboardChange(); };
    selection_.primaryEmptied = [watch] { return watch->PrimaryEmptied(); };
    selection_.syncWithDesktop = [watch](std::function<void()> then) { watch->Sync(std::move(then)); };
  }

  IGlobalHotKeys& HotKeys() override { return hotkeys_; }
  ISelectionSource& Selection() override { return selection_; }
  // A Wayland client neither places its window nor learns a frame beforehand.
  IFrameExtents& Frames() override { return frames_; }
  // xdg-shell tells a window nothing of a minimize.
  bool MinimizeSeen() const override { return false; }

  // A compositor gives the focus to a program that has had no input when it
  // shows the launcher's activation token, or else when it maps a window: a
  // window shown but not active is activated with the token where there is
  // one, and mapped anew where there is none or the token did not help.
  void BringToFront(QWidget* window) override {
    const std::string token = std::exchange(activationToken_, std::string());
    if (!window->isVisible() || window->isActiveWindow()) return;
    QPointer<QWidget> guarded(window);
    ActivateWithToken(window->windowHandle(), token, [guarded] {
      if (!guarded || !guarded->isVisible() || guarded->isActiveWindow()) return;
      guarded->hide();
      guarded->show();
    });
  }
  void OfferActivationToken(const std::string& token) override { activationToken_ = token; }

  void HoldHotKey(bool held) override { hotkeys_.SetHeld(held); }

  // The selection that cannot be read from outside is read with the focus.
  void SetMainWindow(QWidget* window, std::function<void()> showWindow) override {
    QPointer<QWidget> guarded(window);
    selection_.bringWindowToFront = [guarded, showWindow] {
      if (guarded) showWindow();
    };
    selection_.windowActive = [guarded] { return guarded && guarded->isActiveWindow(); };
    reader_ = PrimarySelectionReader::OfThisProgram();
    if (reader_ && !watch_) reader_->Prepare();
    selection_.readFocusedSelection = [this](QDeadlineTimer deadline, qsizetype cap,
                                             WaylandSelectionSource::Done done) {
      if (!reader_) return done({});
      reader_->Read(deadline, cap, &selection_, std::move(done));
    };
  }

 private:
  WaylandGlobalHotKeys hotkeys_;
  std::unique_ptr<ClipboardWatch> watch_;
  WaylandSelectionSource selection_;
  NoFrameExtents frames_;
  std::string activationToken_;  // of the request in progress
  std::unique_ptr<PrimarySelectionReader> reader_;  // ends its reading before the source it reports to
};

}  // namespace platform
