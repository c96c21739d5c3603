// Where control events meet their handlers, and where a failure escaping a
// handler ends: in the error box, with the program going on.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "app/AppText.h"
#include "app/EditIntent.h"
#include "app/Unit1.h"
#include "platform/MessageBoxes.h"
#include "hotkey/HotKeyManager.h"
#include "tray/CoolTrayIcon.h"

namespace {

// Every handler runs through RunHandler, so no failure crosses the event loop.
template <class Sender, class Signal>
void Bind(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)()) {
  QObject::connect(sender, signal, form, [form, handler] { form->RunHandler([form, handler] { (form->*handler)(); }); });
}

}  // namespace

void TForm1::BindEvents() {
  Bind(this, Button1, &QPushButton::clicked, &TForm1::Button1Click);
  Bind(this, Button2, &QPushButton::clicked, &TForm1::Button2Click);
  Bind(this, Button3, &QPushButton::clicked, &TForm1::Button3Click);
  Bind(this, Button4, &QPushButton::clicked, &TForm1::Button4Click);
  Bind(this, Button5, &QPushButton::clicked, &TForm1::Button5Click);
  Bind(this, Button6, &QPushButton::clicked, &TForm1::Button6Click);
  Bind(this, Button7, &QPushButton::clicked, &TForm1::Button7Click);
  // Only a choice by the user raises these; a selection set by the program does not.
  Bind(this, ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Change);
  Bind(this, cbb1, &QComboBox::activated, &TForm1::cbb1Change);
  // Typing takes long enough to get the browser view ready meanwhile.
  new EditIntent(Editbox1, [this] { PrepareLookup(); });
  CoolTrayIcon1->OnClick = [this] { RunHandler([this] { CoolTrayIcon1Click(); }); };
  HotKeyManager1->OnHotKeyPressed = [this](std::uint32_t code, std::uint16_t index) {
    RunHandler([=] { HotKeyManager1HotKeyPressed(code, index); });
  };
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromUtf8(failure.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown failure"));
  }
}

void TForm1::ShowErrorBox(const QString& message) {
  const std::string text = app::ErrorBoxText(message.toStdString());
  platform_.boxes->Show(this, QString::fromStdString(text), platform_.applicationTitle,
                        platform::BoxIcon::Error);
}
