#pragma once
// Modal message boxes.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class BoxIcon { None, Information, Error };

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Shows a box with one OK button, modal to the whole program, and returns
  // when it is closed. The owner is the program's main window: while it is
  // on the screen the box belongs to it (stays above it, takes the focus back
  // from it); while it is hidden the box stands alone, centred and in front.
  // Either way the box uses the owner's font.
  virtual void Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon) = 0;
};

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
