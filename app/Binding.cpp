// Where control events meet their handlers, and where a failure escaping a
// handler ends: in the error box, with the program going on.
#include <QComboBox>
#include <QPushButton>
#include <exception>

#include "app/AppText.h"
#include "app/Unit1.h"
#include "platform/MessageBoxes.h"

void TForm1::BindEvents() {
  const auto bind = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  bind(Button1, &TForm1::Button1Click);
  bind(Button2, &TForm1::Button2Click);
  bind(Button3, &TForm1::Button3Click);
  bind(Button4, &TForm1::Button4Click);
  bind(Button5, &TForm1::Button5Click);
  bind(Button6, &TForm1::Button6Click);
  bind(Button7, &TForm1::Button7Click);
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
  // No owner: the box is modal to every window of the program.
  platform_.boxes->Show(nullptr, QString::fromStdString(text), platform_.applicationTitle,
                        platform::BoxIcon::Error);
}
