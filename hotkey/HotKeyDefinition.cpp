// The hotkey definition: read from hotkey.txt at start, registered, and
// written back at exit from what the hotkey edit box holds.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

#include <sys/stat.h>

#include "app/Unit1.h"
#include "hotkey/HotKeyFile.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/HotKeyText.h"
#include "platform/MessageBoxes.h"

namespace {

hotkey::HotKeyFileLocation Location(const FormPlatform& platform) {
  if (!platform.hotKeyLocation.UserFile().empty()) return platform.hotKeyLocation;
  return hotkey::HotKeyFileLocation::BesideExecutable(QFile::encodeName(platform.executableDir).toStdString());
}

bool Present(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;  // whatever it is: reading it says more
}

// Why a hotkey the file defines well can still never fire, or where the
// desktop keeps it, in words; "" when there is nothing to say.
QString RefusalText(platform::HotKeyStatus status, std::uint32_t code) {
  const QString combination = QString::fromStdString(hotkey::HotKeyTextOf(code));
  const QString askForAnother = QStringLiteral(" \r\nPlease type another hotkey in the hotkey box; it is used from the next start.");
  switch (status) {
    case platform::HotKeyStatus::kActive:
      return {};
    case platform::HotKeyStatus::kSetUpInDesktop:
      return QStringLiteral("The HOTKEY %1 has been set up as a custom shortcut of the desktop that looks the "
                            "selected text up.")
                 .arg(combination) +
             QStringLiteral(" \r\nIt stays when the program ends. It can be changed or removed in "
                            "Settings \u2192 Keyboard \u2192 Keyboard Shortcuts \u2192 Custom Shortcuts.");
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
  const auto line = hotkey::ReadHotKeyFile(Location(platform_).StartFile(Present));
  if (!line.exists) {
    hotKeyDefinitionRead_ = true;
    return;
  }
  FHotKey = hotkey::ParseHotKeyText(line.text);
  // UTF-8 where the bytes are UTF-8; otherwise one byte a character, so that
  // the bytes come back unchanged.
  const QByteArray bytes = QByteArray::fromStdString(line.text);
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  hotKeyTextLatin1_ = utf8.hasError();
  if (hotKeyTextLatin1_) text = QString::fromLatin1(bytes);
  edt1->setText(text);
  hotKeyTextStored_ = text;
  hotKeyFileRead_ = true;
  hotKeyDefinitionRead_ = true;
  if (FHotKey != 0) {
    // Said once, at start: later answers of a desktop that asks the user come here too.
    HotKeyManager1->OnRegistration = [this](std::uint32_t code, platform::HotKeyStatus status) {
      const QString text = RefusalText(status, code);
      const bool news = status == platform::HotKeyStatus::kSetUpInDesktop;
      if (!text.isEmpty())
        platform_.boxes->Show(this, text, QStringLiteral("Description"),
                              news ? platform::BoxIcon::Information : platform::BoxIcon::Error);
    };
    HotKeyManager1->RegisterHotKeyCode(FHotKey);
  } else {
    platform_.boxes->Show(this, QStringLiteral("Wrong HOTKEY defined. \r\nNO hotkey available"),
                          QStringLiteral("Description"), platform::BoxIcon::Error);
  }
}

void TForm1::WriteHotKeyDefinition() {
  const auto location = Location(platform_);
  const std::string path = location.UserFile();
  const QString text = edt1->text();
  // Unedited: the file stays byte for byte as it is, whatever it held beyond the text.
  if (hotKeyFileRead_ && text == hotKeyTextStored_) return;
  // After a start that never showed the stored text, an empty box is no
  // reason to throw the user's definition away.
  if (!hotKeyDefinitionRead_ && text.isEmpty() && QFileInfo::exists(QFile::decodeName(path.c_str()))) return;
  if (location.CreatesFolder()) QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).path());
  bool latin1 = hotKeyTextLatin1_;
  for (const QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
  const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
  if (!hotkey::WriteHotKeyFile(path, bytes.toStdString())) return;  // cannot create: passed over quietly
  hotKeyTextStored_ = text;
  hotKeyFileRead_ = true;
}

void TForm1::CommitData() {
  RunHandler([this] { WriteHotKeyDefinition(); });
}
