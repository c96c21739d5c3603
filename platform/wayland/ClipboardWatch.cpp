#include "platform/wayland/ClipboardWatch.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace platform {
namespace {

ClipboardWatch* Watch(void* data) { return static_cast<ClipboardWatch*>(data); }

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
      Watch(data)->OnGlobal(registry, name, interface, version);
    },
    [](void*, wl_registry*, uint32_t) {},
};

const zwlr_data_control_device_v1_listener kDeviceListener = {
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},  // its types are of no interest
    [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
      Watch(data)->OnSelection(offer);
    },
    [](void* data, zwlr_data_control_device_v1*) { Watch(data)->OnFinished(); },
    [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
      Watch(data)->OnPrimarySelection(offer);
    },
};

const wl_callback_listener kSyncListener = {
    [](void* data, wl_callback* callback, uint32_t) { Watch(data)->OnSynced(callback); },
};

}  // namespace

std::unique_ptr<ClipboardWatch> ClipboardWatch::Connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<ClipboardWatch> watch(new ClipboardWatch(display));
  watch->registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(watch->registry_, &kRegistryListener, watch.get());
  // At start only: the compositor answers at once, as it does Qt's own start.
  if (wl_display_roundtrip(display) < 0 || !watch->manager_ || !watch->seat_) return nullptr;
  watch->device_ = zwlr_data_control_manager_v1_get_data_device(watch->manager_, watch->seat_);
  zwlr_data_control_device_v1_add_listener(watch->device_, &kDeviceListener, watch.get());
  if (wl_display_roundtrip(display) < 0) return nullptr;  // the selections as they are now
  watch->watching_ = true;
  watch->notifier_ = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, watch.get());
  connect(watch->notifier_, &QSocketNotifier::activated, watch.get(), [w = watch.get()] { w->ReadEvents(); });
  return watch;
}

ClipboardWatch::ClipboardWatch(wl_display* display) : display_(display) {}

ClipboardWatch::~ClipboardWatch() {
  delete notifier_;
  for (auto& sync : syncs_) wl_callback_destroy(static_cast<wl_callback*>(sync.first));
  if (clipboardOffer_) zwlr_data_control_offer_v1_destroy(clipboardOffer_);
  if (primaryOffer_ && primaryOffer_ != clipboardOffer_) zwlr_data_control_offer_v1_destroy(primaryOffer_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void ClipboardWatch::OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && !manager_) {
    // Version 2 tells of the primary selection too.
    manager_ = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, std::min<uint32_t>(version, 2)));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void ClipboardWatch::DropOffer(zwlr_data_control_offer_v1*& offer, zwlr_data_control_offer_v1* other) {
  if (offer && offer != other) zwlr_data_control_offer_v1_destroy(offer);
  offer = nullptr;
}

void ClipboardWatch::OnSelection(zwlr_data_control_offer_v1* offer) {
  DropOffer(clipboardOffer_, primaryOffer_);
  clipboardOffer_ = offer;
  if (watching_) clipboardChanged_.start();
}

void ClipboardWatch::OnPrimarySelection(zwlr_data_control_offer_v1* offer) {
  DropOffer(primaryOffer_, clipboardOffer_);
  primaryOffer_ = offer;
  if (watching_ && !offer) ++primaryEmptied_;
}

void ClipboardWatch::OnFinished() {
  // The seat is gone: no more news, and none to wait for.
  watching_ = false;
}

std::optional<qint64> ClipboardWatch::MsSinceClipboardChange() const {
  if (!clipboardChanged_.isValid()) return std::nullopt;
  return clipboardChanged_.elapsed();
}

void ClipboardWatch::Sync(std::function<void()> then) {
  if (!notifier_ || !notifier_->isEnabled()) {
    QTimer::singleShot(0, this, std::move(then));
    return;
  }
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &kSyncListener, this);
  syncs_.emplace_back(callback, std::move(then));
  wl_display_flush(display_);
}

void ClipboardWatch::OnSynced(void* callback) {
  for (auto it = syncs_.begin(); it != syncs_.end(); ++it) {
    if (it->first != callback) continue;
    std::function<void()> then = std::move(it->second);
    syncs_.erase(it);
    wl_callback_destroy(static_cast<wl_callback*>(callback));
    QTimer::singleShot(0, this, std::move(then));
    return;
  }
}

void ClipboardWatch::ReadEvents() {
  // Only called when the socket has data: reading does not block.
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
    // The compositor is gone: nothing more will come; whoever waits goes on.
    notifier_->setEnabled(false);
    auto waiting = std::move(syncs_);
    syncs_.clear();
    for (auto& sync : waiting) {
      wl_callback_destroy(static_cast<wl_callback*>(sync.first));
      QTimer::singleShot(0, this, std::move(sync.second));
    }
    return;
  }
  wl_display_flush(display_);
}

}  // namespace platform
