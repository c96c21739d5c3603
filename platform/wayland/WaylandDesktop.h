#pragma once
// The desktop layer of Wayland: the hotkey through the desktop portal, the
// selection through wl-clipboard, no key injection.
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "platform/Desktop.h"
#include "platform/none/NoFrameExtents.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"
#include "platform/wayland/WaylandSelectionSource.h"

namespace platform {

class WaylandDesktop : public IDesktop {
 public:
  IGlobalHotKeys& HotKeys() override { return hotkeys_; }
  ISelectionSource& Selection() override { return selection_; }
  // A Wayland client neither places its window nor learns a frame beforehand.
  IFrameExtents& Frames() override { return frames_; }
  // xdg-shell tells a window nothing of a minimize.
  bool MinimizeSeen() const override { return false; }

  // A compositor gives the focus to a program that has had no input only
  // when it maps a window: a window shown but not active is mapped anew.
  void BringToFront(QWidget* window) override {
    if (!window->isVisible() || window->isActiveWindow()) return;
    window->hide();
    window->show();
  }

  void HoldHotKey(bool held) override { hotkeys_.SetHeld(held); }

  // The selection that cannot be read from outside is read with the focus.
  void SetMainWindow(QWidget* window, std::function<void()> showWindow) override {
    QPointer<QWidget> guarded(window);
    selection_.bringWindowToFront = [this, guarded, showWindow] {
      if (!guarded) return;
      showWindow();
      BringToFront(guarded);
    };
    selection_.windowActive = [guarded] { return guarded && guarded->isActiveWindow(); };
    selection_.focusedSelection = [] { return QGuiApplication::clipboard()->text(QClipboard::Selection); };
  }

 private:
  WaylandGlobalHotKeys hotkeys_;
  WaylandSelectionSource selection_;
  NoFrameExtents frames_;
};

}  // namespace platform
