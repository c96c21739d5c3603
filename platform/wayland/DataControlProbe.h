#pragma once
// Whether the compositor lets a program read the selections without the
// focus (a data-control protocol in its registry: wlroots' or the ext one),
// which is what wl-paste needs to read them from outside. GNOME offers none:
// there wl-paste maps a window of its own and takes the focus to read.
namespace platform {

class DataControlProbe {
 public:
  // Asks the compositor of WAYLAND_DISPLAY once, over a short connection of
  // its own; true where that cannot be asked (the old way stays).
  static bool Offered();
};

}  // namespace platform
