#include "platform/webview/EngineView.h"

#include <QApplication>

namespace webview {

// The engine hands the focus on when a page it believes focused gives it up,
// also late, after a reload, when the user has already gone to the edit box:
// moved on from there, it would land on Close, and the Enter meant for the
// lookup would end the program. Where the focus is elsewhere it stays.
bool EngineView::focusNextPrevChild(bool next) {
  if (!hasFocus() && !isAncestorOf(QApplication::focusWidget())) return true;
  return QWebEngineView::focusNextPrevChild(next);
}

}  // namespace webview
