#include "platform/qt/EngineGraphics.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's own setter of the global share context, exported by Qt GUI; the same
// one Qt calls at start for Qt::AA_ShareOpenGLContexts.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform {

void ShareEngineGraphicsContext() {
  if (!qGuiApp || QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(qGuiApp);  // lives as long as the application
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) {
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
}

}  // namespace platform
