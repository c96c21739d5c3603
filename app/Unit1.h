#pragma once
// The main window: every control under its designer name, one handler per event.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/FormPlatform.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;
class TCoolTrayIcon;
class SelectionCapture;
namespace hotkey {
class HotKeyDefinition;
class THotKeyManager;
}
namespace platform {
struct CapturedText;
}
namespace lookup {
class LookupWarmUp;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(const FormPlatform& platform);
  ~TForm1() override;

  // Shows the window the first time, centred on the screen.
  void ShowAtStart();
  // Centres the window, frame included, on its screen.
  void CenterOnScreen();
  // Out of the tray or minimized state, shown, raised and active, as far as
  // the desktop lets a program put itself in front.
  void BringToFront();
  // Runs a handler; a failure escaping it goes to the error box and the program goes on.
  void RunHandler(const std::function<void()>& handler);
  // Stores the hotkey text now, as the exit would (a session manager's request to save).
  void CommitData();

  QFrame* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  QLineEdit* Editbox1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button7 = nullptr;
  QWidget* mzGecko = nullptr;
  QComboBox* cbb1 = nullptr;
  QLineEdit* edt1 = nullptr;
  std::unique_ptr<TCoolTrayIcon> CoolTrayIcon1;
  std::unique_ptr<hotkey::THotKeyManager> HotKeyManager1;
  std::unique_ptr<SelectionCapture> SelectionCapture1;
  // The hotkey file's text: read at start, written back when edited.
  std::unique_ptr<hotkey::HotKeyDefinition> HotKeyDefinition1;

  void Button1Click();
  void ComboBox1Change();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button2Click();
  void Button7Click();
  void CoolTrayIcon1Click();
  void FormCreate();
  void HotKeyManager1HotKeyPressed(std::uint32_t HotKey, std::uint16_t Index);
  // The hotkey's work, also asked for by `quorvel --lookup-selection`.
  void LookupSelection();
  // The same for a program started by that command: the window is first
  // shown once the selection is taken.
  void LookupSelectionAtStart();
  void cbb1Change();
  void FormDestroy();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BindEvents();
  void ChooseServiceFromCommandLine();
  void ReadHotKeyDefinition();
  void WriteHotKeyDefinition();
  void SelectionCaptured(const platform::CapturedText& captured);
  std::optional<QString> OwnSelection() const;
  void TranslateLeo();
  void TranslateLinguee();
  void Navigate(const QByteArray& address);
  void PrepareLookup();
  void ShowErrorBox(const QString& message);
  void CenterOnceFramed();

  FormPlatform platform_;
  std::unique_ptr<lookup::LookupWarmUp> warmUp_;
  std::uint32_t FHotKey = 0;
  bool showAfterCapture_ = false;      // started to look the selection up: not shown yet
};

// The one main window, set before its controls are built.
extern TForm1* Form1;
