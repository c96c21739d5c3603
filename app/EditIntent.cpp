#include "app/EditIntent.h"

#include <QEvent>
#include <QWidget>

EditIntent::EditIntent(QWidget* edit, std::function<void()> onIntent)
    : QObject(edit), onIntent_(std::move(onIntent)) {
  edit->installEventFilter(this);
}

bool EditIntent::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress) onIntent_();
  return QObject::eventFilter(watched, event);
}
