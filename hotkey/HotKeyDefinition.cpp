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

// Why a hotkey the file defines well can still never fire, in words; "" when it can.
QString RefusalText(platform::HotKeyStatus status, std::uint32_t code) {
  const QString combination = QString::fromStdString(hotkey::HotKeyTextOf(code));
  const QString askForAnother = QStringLiteral(" \r\nPlease type another hotkey in the hotkey box; it is used from the next start.");
  switch (status) {
    case platform::HotKeyStatus::kActive:
      return {};
    case platform::HotKeyStatus::kTaken:
      return QStringLiteral("The HOTKEY %1 is already taken by another program.").arg(combination) + askForAnother;
    case platform::HotKeyStatus::kServerAction:
      return QStringLiteral("The HOTKEY %1 never reaches this program: the display server acts on it itself "
                            "(for example, it switches to a text console).")
                 .arg(combination) +
             askForAnother;
    case platform::HotKeyStatus::kNoSuchKey:
      return QStringLiteral("The HOTKEY %1 has no key on this keyboard.").arg(combination) + askForAnother;
    case platform::HotKeyStatus::kUnsupported:
      return QStringLiteral("This desktop offers no global hotkeys to programs: the HOTKEY %1 is not available.")
                 .arg(combination) +
             QStringLiteral(" \r\nIn the desktop's own keyboard settings, a key can run \"quorvel --lookup-selection\" instead.");
  }
  return {};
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
    // Said once, at start: later answers of a desktop that asks the user come here too.
    HotKeyManager1->OnRegistration = [this](std::uint32_t code, platform::HotKeyStatus status) {
      const QString text = RefusalText(status, code);
      if (!text.isEmpty())
        platform_.boxes->Show(this, text, QStringLiteral("Description"), platform::BoxIcon::Error);
    };
    HotKeyManager1->RegisterHotKeyCode(FHotKey);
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
