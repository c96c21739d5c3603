#pragma once
// The desktop layer of Wayland: the hotkey through the desktop portal, the
// selection through wl-clipboard, no key injection.
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/none/NoFrameExtents.h"
#include "platform/wayland/DataControlProbe.h"
#include "platform/wayland/GnomeShortcutHotKey.h"
#include "platform/wayland/WaylandActivation.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"
#include "platform/wayland/WaylandSelectionSource.h"

namespace platform {

class WaylandDesktop : public IDesktop {
 public:
  // lookupOption: what the program's executable takes to look the selection
  // up, for a desktop that runs a command on a key.
  explicit WaylandDesktop(const std::string& lookupOption = {}) {
    // GNOME binds no shortcut for a program but runs the custom ones of its settings.
    if (GnomeShortcutHotKey::IsGnome(qgetenv("XDG_CURRENT_DESKTOP").toStdString()))
      hotkeys_.desktopShortcut = GnomeShortcutHotKey(
          QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), lookupOption,
          QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/quorvel/gnome-shortcut"))
              .toStdString());
    selection_.pasteFromOutside = DataControlProbe::Offered();
  }

  IGlobalHotKeys& HotKeys() override { return hotkeys_; }
  ISelectionSource& Selection() override { return selection_; }
  // A Wayland client neither places its window nor learns a frame beforehand.
  IFrameExtents& Frames() override { return frames_; }
  // xdg-shell tells a window nothing of a minimize.
  bool MinimizeSeen() const override { return false; }

  WaylandDesktop() {
    hotkeys_.onActivationToken = [this](const std::string& token) { OfferActivationToken(token); };
  }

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

  // The selection that cannot be read from outside is read with the focus.
  void SetMainWindow(QWidget* window, std::function<void()> showWindow) override {
    QPointer<QWidget> guarded(window);
    selection_.bringWindowToFront = [guarded, showWindow] {
      if (guarded) showWindow();
    };
    selection_.windowActive = [guarded] { return guarded && guarded->isActiveWindow(); };
    selection_.focusedSelection = [] { return QGuiApplication::clipboard()->text(QClipboard::Selection); };
  }

 private:
  WaylandGlobalHotKeys hotkeys_;
  WaylandSelectionSource selection_;
  NoFrameExtents frames_;
  std::string activationToken_;  // of the request in progress
};

}  // namespace platform
