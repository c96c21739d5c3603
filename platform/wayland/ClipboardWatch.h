#pragma once
// When the desktop's clipboard and primary selection change, learnt through
// the compositor's data-control protocol on a Wayland connection of its own,
// without reading anything: a change is news, the content stays with its owner.
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;

namespace platform {

class ClipboardWatch : public QObject {
 public:
  // Nothing when no compositor can be reached or it offers no data-control.
  static std::unique_ptr<ClipboardWatch> Connect();
  ~ClipboardWatch() override;

  // Milliseconds since the clipboard last got a new content or was emptied;
  // nothing when it has not changed since the watch began.
  std::optional<qint64> MsSinceClipboardChange() const;
  // Grows each time the primary selection is emptied (its owner unselected
  // or went away).
  quint64 PrimaryEmptied() const { return primaryEmptied_; }
  // Calls then from the event loop once the compositor has told all it knew
  // when this was called (at once, should the connection be gone).
  void Sync(std::function<void()> then);

  // Event handlers of the protocol's listeners.
  void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void OnSelection(zwlr_data_control_offer_v1* offer);
  void OnPrimarySelection(zwlr_data_control_offer_v1* offer);
  void OnFinished();
  void OnSynced(void* callback);

 private:
  explicit ClipboardWatch(wl_display* display);
  void ReadEvents();
  void DropOffer(zwlr_data_control_offer_v1*& offer, zwlr_data_control_offer_v1* other);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_offer_v1* clipboardOffer_ = nullptr;
  zwlr_data_control_offer_v1* primaryOffer_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  bool watching_ = false;  // events from now on are changes, not the state at start
  QElapsedTimer clipboardChanged_;
  quint64 primaryEmptied_ = 0;
  std::vector<std::pair<void*, std::function<void()>>> syncs_;
};

}  // namespace platform
