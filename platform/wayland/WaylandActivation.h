#pragma once
// A window brought to the front with an activation token (xdg-activation):
// the compositor gives the focus to a program that shows the proof of the
// user's request, without the window being mapped anew.
#include <functional>
#include <string>

class QWindow;

namespace platform {

// Activates the window with the token: at once when it is mapped, else as
// soon as it is. Calls otherwise when the token is of no use: the
// compositor offers no activation protocol, or the window has not become
// active within a second of the activation (a compositor may only mark it
// urgent, as sway does by default).
//
// Qt's Wayland platform (6.4 and later) speaks the protocol itself: asked
// to activate a window, it activates it with the token it finds in
// XDG_ACTIVATION_TOKEN and takes the token out of the environment.
void ActivateWithToken(QWindow* window, const std::string& token, std::function<void()> otherwise);

}  // namespace platform
