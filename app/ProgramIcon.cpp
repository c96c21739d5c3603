#include "app/ProgramIcon.h"

#include <QImage>
#include <QPixmap>

extern const int kProgramIconSize;
extern const unsigned char kProgramIconPixels[];

namespace app {

QIcon ProgramIcon() {
  const QImage image(kProgramIconPixels, kProgramIconSize, kProgramIconSize, kProgramIconSize * 3,
                     QImage::Format_RGB888);
  return QIcon(QPixmap::fromImage(image));  // copies the pixels
}

}  // namespace app
