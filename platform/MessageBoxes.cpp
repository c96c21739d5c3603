#include "platform/MessageBoxes.h"

#include <QMessageBox>

namespace platform {

void QtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) {
  const auto qtIcon = icon == BoxIcon::Information ? QMessageBox::Information
                      : icon == BoxIcon::Error     ? QMessageBox::Critical
                                                   : QMessageBox::NoIcon;
  // CR LF is the stored line break; the box wants plain LF.
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QMessageBox box(qtIcon, caption, shown, QMessageBox::Ok, owner);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace platform
