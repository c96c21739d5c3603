#pragma once
// The desktop layer of Wayland: the hotkey through the desktop portal, the
// selection through wl-clipboard where the compositor lets another program
// read it, no key injection.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/Desktop.h"
#include "platform/none/NoFrameExtents.h"
#include "platform/wayland/ClipboardWatch.h"
#include "platform/wayland/PrimarySelectionReader.h"
#include "platform/wayland/WaylandGlobalHotKeys.h"
#include "platform/wayland/WaylandSelectionSource.h"

namespace platform {

class WaylandDesktop : public IDesktop {
 public:
  // Data-control, where the compositor has it, lets wl-paste read the
  // selections from outside and tells when the clipboard changes.
  WaylandDesktop() : watch_(ClipboardWatch::Connect()), selection_(watch_ != nullptr) {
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

  // A compositor gives the focus to a program that has had no input only
  // when it maps a window: a window shown but not active is mapped anew.
  void BringToFront(QWidget* window) override {
    if (!window->isVisible() || window->isActiveWindow()) return;
    window->hide();
    window->show();
  }

  // The selection that cannot be read from outside is read with the focus.
  void SetMainWindow(QWidget* window, std::function<void()> showWindow) override {
    QPointer<QWidget> guarded(window);
    selection_.bringWindowToFront = [this, guarded, showWindow] {
      if (!guarded) return;
      showWindow();
      BringToFront(guarded);
    };
    selection_.windowActive = [guarded] { return guarded && guarded->isActiveWindow(); };
    reader_ = PrimarySelectionReader::OfThisProgram();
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
  std::unique_ptr<PrimarySelectionReader> reader_;  // ends its reading before the source it reports to
};

}  // namespace platform
