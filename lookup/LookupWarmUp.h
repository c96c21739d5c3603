#pragma once
// Gets the browser view ready for a lookup while the user is still on the way
// to it, typing or letting go of the hotkey. Nothing is readied before the
// first such sign.
namespace platform {
class IBrowserView;
}

namespace lookup {

class LookupWarmUp {
 public:
  explicit LookupWarmUp(platform::IBrowserView* browser);

  // A lookup with service (0, 1, or -1 for none) may follow.
  void Intent(int service);
  // The user chose service: once the view is being readied, ready it for that one.
  void ServiceChosen(int service);

 private:
  void Prepare(int service);

  platform::IBrowserView* browser_;
  bool begun_ = false;
};

}  // namespace lookup
