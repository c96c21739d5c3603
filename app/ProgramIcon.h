#pragma once
// The window's icon, made from pixels built into the program: no image file
// is decoded, so Qt looks for no image-format plugin at start.
#include <QIcon>

namespace app {

QIcon ProgramIcon();

}  // namespace app
