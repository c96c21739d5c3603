#pragma once
// Modal message boxes.
#include <QString>

class QWidget;

namespace platform {

enum class BoxIcon { None, Information, Error };

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Shows a modal box with one OK button and returns when it is closed.
  // With no owner the box is modal to the whole application.
  virtual void Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) = 0;
};

class QtMessageBoxes : public IMessageBoxes {
 public:
  void Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) override;
};

}  // namespace platform
