// The hotkey definition: read from hotkey.txt at start, registered, and
// written back at exit from what the hotkey edit box holds.
#include <QFileInfo>
#include <QLineEdit>

#include "app/Unit1.h"
#include "hotkey/HotKeyFile.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/HotKeyText.h"
#include "platform/MessageBoxes.h"

namespace {

std::string HotKeyPath(const QString& executableDir) {
  return hotkey::HotKeyFilePath(QFile::encodeName(executableDir).toStdString());
}

}  // namespace

void TForm1::ReadHotKeyDefinition() {
  const auto line = hotkey::ReadHotKeyFile(HotKeyPath(platform_.executableDir));
  if (!line.exists) {
    hotKeyDefinitionRead_ = true;
    return;
  }
  FHotKey = hotkey::ParseHotKeyText(line.text, true);
  edt1->setText(QString::fromUtf8(line.text.c_str(), static_cast<int>(line.text.size())));
  hotKeyDefinitionRead_ = true;
  if (FHotKey != 0) {
    HotKeyManager1->RegisterHotKeyCode(FHotKey);  // a refusal is quiet: another program holds it
  } else {
    platform_.boxes->Show(this, QStringLiteral("Wrong HOTKEY defined. \r\nNO hotkey available"),
                          QStringLiteral("Description"), platform::BoxIcon::Error);
  }
}

void TForm1::WriteHotKeyDefinition() {
  const std::string path = HotKeyPath(platform_.executableDir);
  // After a start that never showed the stored text, an empty box is no
  // reason to throw the user's definition away.
  if (!hotKeyDefinitionRead_ && edt1->text().isEmpty() && QFileInfo::exists(QFile::decodeName(path.c_str())))
    return;
  hotkey::WriteHotKeyFile(path, edt1->text().toStdString());  // cannot create: passed over quietly
}
