#pragma once
// Centres a top-level window, frame included, on its screen.
#include <QMargins>

class QWidget;
namespace platform {
class IFrameExtents;
}

namespace app {

// Places the window's client area so that a frame of these margins around it
// sits in the centre of the window's screen (halved toward zero, never off
// the top or left edge). The client area is placed rather than the frame:
// window managers agree on where a client goes, not always on a frame.
void CenterOnScreen(QWidget* window, const QMargins& frame);

// The frame drawn around the window as far as it is known (none before the
// window manager has told).
QMargins FrameOf(const QWidget* window);

// Centres a window that is about to be shown for the first time, with the
// frame the window manager says it will draw; false when it did not say
// (the window is then centred without a frame).
bool CenterBeforeShown(QWidget* window, platform::IFrameExtents* frames);

// The same for the main window at start, with the frame remembered from an
// earlier start where there is one, so that the window need not wait for the
// window manager's answer; false then too, since the frame is not confirmed.
bool CenterAtStart(QWidget* window, platform::IFrameExtents* frames);

}  // namespace app
