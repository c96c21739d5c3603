#include "platform/qt/QtMessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace platform {
namespace {

// Each box's text, for whoever diagnoses the program (off unless asked for:
// QT_LOGGING_RULES="quorvel.boxes.info=true").
Q_LOGGING_CATEGORY(lcBoxes, "quorvel.boxes", QtWarningMsg)

// QMessageBox wraps text wider than 500 pixels; a box's lines are meant to
// show whole, so its label is given room for the widest of them (up to three
// quarters of the screen, beyond which wrapping is the lesser evil).
void KeepLinesWhole(QMessageBox& box, const QString& text) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  const QScreen* screen = box.screen();
  const int most = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
  label->setMinimumWidth(std::min(widest + label->margin() * 2 + 2, most));
}

// Where the toolkit draws the title bar itself (Wayland without server-side
// decorations), the title is cut to what fits beside the bar's buttons: a
// box narrower than its caption shows a stump of it. Room for the whole
// caption in a bold title font, and for three buttons beside it.
void KeepTitleWhole(QMessageBox& box, const QString& caption) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  const int barButtons = 3 * (metrics.height() + 12);
  const QScreen* screen = box.screen();
  const int wanted = metrics.horizontalAdvance(caption) + barButtons + 2 * metrics.height();
  const int most = screen ? screen->availableGeometry().width() * 3 / 4 : wanted;
  // The box fixes its own size from its layout: the row of buttons spans the
  // whole box, so its least width is what the box keeps.
  auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
  if (buttons) buttons->setMinimumWidth(std::max(buttons->minimumWidth(), std::min(wanted, most) - 2 * metrics.height()));
}

// How long a box over a window not yet given the focus waits for it.
constexpr int kFirstFocusWaitMs = 3000;
const char* const kHadFocus = "quorvel.hadFocus";

// A window shown a moment ago (or shown again) may be mapped by the
// compositor together with a box over it, and get the focus after the box
// (mutter shows new windows from the top down, and on Wayland knows no box
// to be modal): the box, in front but without the focus, would not take the
// user's Return. So a box over a window that has not had the focus since it
// was shown waits for that first, a while at most. False when the program
// is ending meanwhile: then no box.
bool WaitForFirstFocus(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (!handle || handle->property(kHadFocus).toBool() || window->isActiveWindow()) return true;
  enum { kEnding = 0, kFocused, kTimedOut };
  QEventLoop loop;
  QTimer::singleShot(kFirstFocusWaitMs, &loop, [&loop] { loop.exit(kTimedOut); });
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &loop, [&loop, handle](QWindow* focused) {
    if (focused == handle) loop.exit(kFocused);
  });
  // QCoreApplication::exit ends every loop with its code (0).
  return loop.exec() != kEnding;
}

// A box whose place is settled once it knows its size, before it is mapped.
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(Icon icon, const QString& caption, const QString& text, QWidget* parent,
            const std::function<void(QWidget*)>& place)
      : QMessageBox(icon, caption, text, QMessageBox::Ok, parent), place_(place) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // fixes the size
    if (place_ && !placed_) place_(this);
    placed_ = true;
  }

 private:
  std::function<void(QWidget*)> place_;
  bool placed_ = false;
};

}  // namespace

QtMessageBoxes::QtMessageBoxes(std::function<void(QWidget*)> placeAlone) : placeAlone_(std::move(placeAlone)) {
  // Which windows have had the focus since they were last shown, for WaitForFirstFocus.
  if (qApp)
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focused) {
      if (!focused) return;
      if (!focused->property(kHadFocus).isValid())
        QObject::connect(focused, &QWindow::visibleChanged, focused, [focused](bool visible) {
          if (!visible) focused->setProperty(kHadFocus, false);
        });
      focused->setProperty(kHadFocus, true);
    });
}

void QtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) {
  const auto qtIcon = icon == BoxIcon::Information ? QMessageBox::Information
                      : icon == BoxIcon::Error     ? QMessageBox::Critical
                                                   : QMessageBox::NoIcon;
  // CR LF is the stored line break; the box wants plain LF.
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // A window in the tray or not yet shown cannot hold a box: the window
  // manager would keep the box hidden with it.
  QWidget* window = owner ? owner->window() : nullptr;
  const bool onScreen = window && window->isVisible() && !window->isMinimized();
  if (onScreen && !WaitForFirstFocus(window)) return;
  PlacedBox box(qtIcon, caption, shown, onScreen ? window : nullptr,
               onScreen ? std::function<void(QWidget*)>() : placeAlone_);
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  if (window) box.setFont(window->font());
  KeepLinesWhole(box, shown);
  KeepTitleWhole(box, caption);
  if (!onScreen) {
    // Standing alone, it is centred on the screen and comes to the front once it is mapped.
    QTimer::singleShot(0, &box, [&box] {
      box.raise();
      box.activateWindow();
    });
  }
  qCInfo(lcBoxes).noquote() << shown;
  box.exec();
}

}  // namespace platform
