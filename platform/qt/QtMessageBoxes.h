#pragma once
// The message boxes on Qt's QMessageBox.
#include <functional>

#include "platform/MessageBoxes.h"

namespace platform {

class QtMessageBoxes : public IMessageBoxes {
 public:
  // placeAlone places a box that stands alone, once its size is known and
  // before it is mapped; without it the toolkit places the box.
  explicit QtMessageBoxes(std::function<void(QWidget*)> placeAlone = {});
  void Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) override;

 private:
  std::function<void(QWidget*)> placeAlone_;
};

}  // namespace platform
