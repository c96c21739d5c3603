#include "platform/wayland/PrimarySelectionReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <QMetaObject>
#include <QString>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

#include "primary-selection-unstable-v1-client-protocol.h"

namespace platform {

// The objects of one event queue of its own on the program's connection,
// touched by the reading thread only, one reading at a time.
struct PrimarySelectionReader::Connection {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* wrapper = nullptr;
  wl_registry* registry = nullptr;
  zwp_primary_selection_device_manager_v1* manager = nullptr;
  zwp_primary_selection_device_v1* device = nullptr;
  std::map<zwp_primary_selection_offer_v1*, std::vector<std::string>> offers;
  zwp_primary_selection_offer_v1* selection = nullptr;
  bool broken = false;

  ~Connection() {
    for (auto& offer : offers) zwp_primary_selection_offer_v1_destroy(offer.first);
    if (device) zwp_primary_selection_device_v1_destroy(device);
    if (manager) zwp_primary_selection_device_manager_v1_destroy(manager);
    if (registry) wl_registry_destroy(registry);
    if (wrapper) wl_proxy_wrapper_destroy(wrapper);
    if (queue) wl_event_queue_destroy(queue);
  }

  // Dispatches this queue's events until done is true or the deadline; false
  // when the time ran out or the connection broke.
  bool DispatchUntil(const bool& done, QDeadlineTimer deadline) {
    while (!done) {
      if (broken || deadline.hasExpired()) return false;
      if (wl_display_prepare_read_queue(display, queue) != 0) {
        if (wl_display_dispatch_queue_pending(display, queue) < 0) broken = true;
        continue;
      }
      wl_display_flush(display);
      pollfd watched{wl_display_get_fd(display), POLLIN, 0};
      const int ready = poll(&watched, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
      if (ready <= 0) {
        wl_display_cancel_read(display);
        if (ready < 0 && errno != EINTR) broken = true;
        continue;
      }
      if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0) broken = true;
    }
    return true;
  }

  bool Roundtrip(QDeadlineTimer deadline) {
    bool done = false;
    static const wl_callback_listener listener = {
        [](void* data, wl_callback* callback, uint32_t) {
          if (data) *static_cast<bool*>(data) = true;
          wl_callback_destroy(callback);
        },
    };
    wl_callback* callback = wl_display_sync(wrapper);
    wl_callback_add_listener(callback, &listener, &done);
    if (DispatchUntil(done, deadline)) return true;
    // The answer may still come, at a later reading: it must find nothing of this one.
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(callback), nullptr);
    return false;
  }

  bool Open(QDeadlineTimer deadline);
  CapturedText Read(QDeadlineTimer deadline, qsizetype cap);
};

namespace {

using Connection = PrimarySelectionReader::Connection;

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
      auto* connection = static_cast<Connection*>(data);
      if (connection->manager || std::strcmp(interface, zwp_primary_selection_device_manager_v1_interface.name) != 0) {
        return;
      }
      connection->manager = static_cast<zwp_primary_selection_device_manager_v1*>(
          wl_registry_bind(registry, name, &zwp_primary_selection_device_manager_v1_interface, 1));
    },
    [](void*, wl_registry*, uint32_t) {},
};

const zwp_primary_selection_offer_v1_listener kOfferListener = {
    [](void* data, zwp_primary_selection_offer_v1* offer, const char* type) {
      static_cast<Connection*>(data)->offers[offer].push_back(type);
    },
};

const zwp_primary_selection_device_v1_listener kDeviceListener = {
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
      auto* connection = static_cast<Connection*>(data);
      connection->offers[offer];
      zwp_primary_selection_offer_v1_add_listener(offer, &kOfferListener, connection);
    },
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
      // A new selection replaces every earlier offer.
      auto* connection = static_cast<Connection*>(data);
      for (auto it = connection->offers.begin(); it != connection->offers.end();) {
        if (it->first == offer) {
          ++it;
          continue;
        }
        zwp_primary_selection_offer_v1_destroy(it->first);
        it = connection->offers.erase(it);
      }
      connection->selection = offer;
    },
};

// The text types a program may offer, the most precise first.
const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

}  // namespace

bool Connection::Open(QDeadlineTimer deadline) {
  if (device) return true;
  if (!queue) {
    queue = wl_display_create_queue(display);
    wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, this);
  }
  if (!manager && !Roundtrip(deadline)) return false;
  if (!manager) return false;
  // Kept for the program's life: the compositor tells it of the selection
  // each time the window gets the focus.
  device = zwp_primary_selection_device_manager_v1_get_device(manager, seat);
  zwp_primary_selection_device_v1_add_listener(device, &kDeviceListener, this);
  return true;
}

CapturedText Connection::Read(QDeadlineTimer deadline, qsizetype cap) {
  // The compositor has told all it knew of the selection once this returns.
  if (!Open(deadline) || !Roundtrip(deadline)) return {};
  if (!selection) return {};
  const std::vector<std::string>& types = offers[selection];
  const char* type = nullptr;
  for (const char* candidate : kTextTypes) {
    for (const std::string& offered : types) {
      if (offered == candidate) type = candidate;
    }
    if (type) break;
  }
  if (!type) return {};
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return {{}, CaptureFailure::kNoAnswer};
  zwp_primary_selection_offer_v1_receive(selection, type, pipeEnds[1]);
  close(pipeEnds[1]);
  wl_display_flush(display);
  QByteArray text;
  char piece[65536];
  for (;;) {
    if (deadline.hasExpired()) {
      close(pipeEnds[0]);
      return {{}, CaptureFailure::kNoAnswer};
    }
    pollfd watched{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = read(pipeEnds[0], piece, sizeof piece);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) break;  // the end (or an owner that went away: what came is kept)
    text.append(piece, qsizetype(std::min<qint64>(got, cap + 1 - text.size())));
    if (text.size() > cap) {
      close(pipeEnds[0]);
      return {{}, CaptureFailure::kTooLarge};
    }
  }
  close(pipeEnds[0]);
  return {QString::fromUtf8(text), {}};
}

std::unique_ptr<PrimarySelectionReader> PrimarySelectionReader::OfThisProgram() {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return nullptr;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
  if (!display || !seat) return nullptr;
  return std::make_unique<PrimarySelectionReader>(display, seat);
}

PrimarySelectionReader::PrimarySelectionReader(wl_display* display, wl_seat* seat)
    : connection_(std::make_unique<Connection>()) {
  connection_->display = display;
  connection_->seat = seat;
}

PrimarySelectionReader::~PrimarySelectionReader() {
  if (thread_.joinable()) thread_.join();
}

void PrimarySelectionReader::Prepare() {
  if (thread_.joinable() || !connection_->display || !connection_->seat) return;
  thread_ = std::thread([this] { connection_->Open(QDeadlineTimer(kReadingDeadlineMs)); });
}

void PrimarySelectionReader::Read(QDeadlineTimer deadline, qsizetype cap, QObject* context,
                                  std::function<void(const CapturedText&)> done) {
  if (thread_.joinable()) thread_.join();  // the last reading has reported: it has ended
  if (!connection_->display || !connection_->seat) {
    QMetaObject::invokeMethod(context, [done] { done({}); }, Qt::QueuedConnection);
    return;
  }
  thread_ = std::thread([this, deadline, cap, context, done = std::move(done)] {
    const CapturedText captured = connection_->Read(deadline, cap);
    QMetaObject::invokeMethod(context, [done, captured] { done(captured); }, Qt::QueuedConnection);
  });
}

}  // namespace platform
