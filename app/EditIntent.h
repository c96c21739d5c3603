#pragma once
// Tells when the user turns to an edit box: it takes the focus (a click, its
// access key, Tab) or a key is pressed in it.
#include <QObject>
#include <functional>

class QWidget;

class EditIntent : public QObject {
 public:
  // Watches edit for as long as it lives.
  EditIntent(QWidget* edit, std::function<void()> onIntent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onIntent_;
};
