#include "platform/x11/X11Display.h"

#include <QGuiApplication>

namespace platform {
namespace {

QNativeInterface::QX11Application* X11() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

}  // namespace

Display* QtDisplay() {
  auto* x11 = X11();
  return x11 ? x11->display() : nullptr;
}

xcb_connection_t* QtXcbConnection() {
  auto* x11 = X11();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace platform
