// The hotkey definition: read from hotkey.txt at start, registered, and
// written back at exit from what the hotkey edit box holds.
#include <QFile>
#include <QLineEdit>
#include <QStringDecoder>

#include "app/Unit1.h"
#include "hotkey/HotKeyDefinition.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/HotKeyText.h"
#include "platform/MessageBoxes.h"

namespace {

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
  if (!HotKeyDefinition1->Read()) return;
  FHotKey = HotKeyDefinition1->Code();
  // A byte-order mark is part of the text, shown as it is.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  edt1->setText(utf8.decode(QByteArray::fromStdString(HotKeyDefinition1->Text())));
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
  const QString text = edt1->text();
  const auto result = HotKeyDefinition1->Save(text.toStdString());
  // A typed hotkey that cannot be kept is said once; an unedited one is never written.
  if (!result.needed || result.saved || !result.edited || result.repeated) return;
  platform_.boxes->Show(this,
                        QStringLiteral("The hotkey \"%1\" cannot be saved to %2: %3.")
                            .arg(text, QFile::decodeName(result.file.c_str()), QString::fromStdString(result.reason)),
                        QStringLiteral("Description"), platform::BoxIcon::Error);
}

void TForm1::CommitData() {
  RunHandler([this] { WriteHotKeyDefinition(); });
}
