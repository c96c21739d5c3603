#pragma once
// Centres a top-level window, frame included, on its screen.
class QWidget;

namespace app {

// Before the window is shown this only places it; once shown, the position is
// corrected until the frame the window manager drew sits in the centre:
// window managers differ in whether a requested position means the frame or
// the client area, and the frame is known only after it was drawn.
void CenterOnScreen(QWidget* window);

}  // namespace app
