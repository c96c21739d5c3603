#pragma once
// Modal message boxes.
#include <QString>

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

}  // namespace platform
