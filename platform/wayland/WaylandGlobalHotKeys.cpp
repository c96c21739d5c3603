#include "platform/wayland/WaylandGlobalHotKeys.h"

#include <QDBusConnection>

#include "platform/wayland/PortalGlobalShortcuts.h"
#include "platform/wayland/PortalTrigger.h"

namespace platform {

namespace {

HotKeyStatus StatusOf(PortalGlobalShortcuts::Outcome outcome) {
  switch (outcome) {
    case PortalGlobalShortcuts::Outcome::Bound:
      return HotKeyStatus::kActive;
    case PortalGlobalShortcuts::Outcome::Taken:
      return HotKeyStatus::kTaken;
    case PortalGlobalShortcuts::Outcome::Unavailable:  // no portal, or one without global shortcuts
    case PortalGlobalShortcuts::Outcome::Refused:      // the desktop or the user said no
      break;
  }
  return HotKeyStatus::kUnsupported;
}

}  // namespace

WaylandGlobalHotKeys::WaylandGlobalHotKeys() = default;

// Made at the first registration: a program without a hotkey never connects
// to the session bus for it.
PortalGlobalShortcuts& WaylandGlobalHotKeys::Portal() {
  if (portal_) return *portal_;
  portal_ = std::make_unique<PortalGlobalShortcuts>(QDBusConnection::sessionBus());
  portal_->onActivated = [this](const QString& activationToken) {
    if (held_.id == 0) return;
    if (onActivationToken) onActivationToken(activationToken.toStdString());
    if (onPressed) onPressed(held_.id, held_.modifiers, held_.virtualKey);
  };
  return *portal_;
}

WaylandGlobalHotKeys::~WaylandGlobalHotKeys() = default;

void WaylandGlobalHotKeys::Register(const HotKeyRequest& request) {
  const QString trigger = PortalTrigger(request.modifiers, request.virtualKey);
  if (trigger.isEmpty() || held_.id != 0) {
    const HotKeyStatus status = trigger.isEmpty() ? HotKeyStatus::kNoSuchKey : HotKeyStatus::kTaken;
    if (onRegistered) onRegistered(request.id, status);
    return;
  }
  held_ = request;
  if (!heldHere_) {
    waiting_ = true;
    return;
  }
  Bind();
}

void WaylandGlobalHotKeys::SetHeld(bool held) {
  heldHere_ = held;
  if (held && waiting_ && held_.id != 0) Bind();
}

// The portal is asked from the event loop: the connection to the session bus
// is no work for the window's first frame to wait for.
void WaylandGlobalHotKeys::Bind() {
  waiting_ = false;
  QMetaObject::invokeMethod(
      &context_,
      [this, id = held_.id] {
        if (held_.id != id) return;  // given up or replaced meanwhile
        if (!heldHere_) {
          waiting_ = true;
          return;
        }
        BindNow();
      },
      Qt::QueuedConnection);
}

void WaylandGlobalHotKeys::BindNow() {
  const QString trigger = PortalTrigger(held_.modifiers, held_.virtualKey);
  PortalGlobalShortcuts& portal = Portal();
  portal.onRegistered = [this, id = held_.id](PortalGlobalShortcuts::Outcome outcome, const QString&) {
    if (held_.id != id) return;  // given up meanwhile
    HotKeyStatus status = StatusOf(outcome);
    if (status == HotKeyStatus::kUnsupported && desktopShortcut) {
      status = desktopShortcut(held_);
      if (status != HotKeyStatus::kActive && status != HotKeyStatus::kSetUpInDesktop) held_ = HotKeyRequest();
    }
    // Taken, the session stays: the user may still assign a key in the desktop's settings.
    if (status == HotKeyStatus::kUnsupported) held_ = HotKeyRequest();
    if (onRegistered) onRegistered(id, status);
  };
  portal.Bind(trigger, QStringLiteral("Look up the selected text"));
}

void WaylandGlobalHotKeys::Unregister(std::uint16_t id) {
  if (id == 0 || id != held_.id) return;
  held_ = HotKeyRequest();
  waiting_ = false;
  if (portal_) portal_->Release();
}

}  // namespace platform
