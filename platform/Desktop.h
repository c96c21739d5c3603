#pragma once
// The parts of the program that differ from one desktop (X11, Wayland, none)
// to another, made for the desktop it runs on by DesktopFactory.
#include <functional>
#include <string>

#include "platform/FrameExtents.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SelectionSource.h"

class QWidget;

namespace platform {

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  virtual IGlobalHotKeys& HotKeys() = 0;
  virtual ISelectionSource& Selection() = 0;
  // The frame the window manager will draw around a window about to be shown.
  virtual IFrameExtents& Frames() = 0;
  // Whether the desktop tells a window it has been minimized. Where it does
  // not (xdg-shell), a window cannot go into the tray by minimizing, so the
  // tray icon stays and a click on it shows or hides the window.
  virtual bool MinimizeSeen() const = 0;
  // What it takes beyond show, raise and activate to put a shown window in
  // front with the focus; nothing where those suffice.
  virtual void BringToFront(QWidget* window) { (void)window; }
  // Whether this copy of the program holds the desktop's hotkey: where the
  // desktop keeps one binding per program name (a shortcut portal), a second
  // copy asks for none until the first has ended.
  virtual void HoldHotKey(bool held) { (void)held; }
  // The launcher's proof that the user asked for the window just now (an
  // activation token or startup id), for the next BringToFront; each request
  // offers its own, an empty one where it came with none.
  virtual void OfferActivationToken(const std::string& token) { (void)token; }
  // The main window and how it is brought to the front with the focus, for
  // a layer that must do so to read the selection.
  virtual void SetMainWindow(QWidget* window, std::function<void()> showWindow) {
    (void)window;
    (void)showWindow;
  }
};

// Each desktop's layer is a module of its own, loaded only on that desktop
// (so that X11 loads no Wayland or GNOME library, nor the other way round);
// this is the one function it exports. lookupOption as for DesktopFactory.
using MakeDesktopFunction = IDesktop* (*)(const char* lookupOption);
inline constexpr char kMakeDesktopSymbol[] = "QuorvelMakeDesktop";

}  // namespace platform
