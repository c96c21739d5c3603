// The hotkey's work: take what is selected where the user is, look it up,
// and bring the window to the front.
#include <QApplication>
#include <QLineEdit>
#include <stdexcept>
#include <utility>

#include "app/Unit1.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/SelectionCapture.h"
#include "platform/BrowserView.h"

void TForm1::HotKeyManager1HotKeyPressed(std::uint32_t HotKey, std::uint16_t Index) {
  (void)Index;
  if (HotKey != FHotKey) return;
  LookupSelection();
}

void TForm1::LookupSelection() {
  PrepareLookup();  // the engine starts while the keys are let go and the text copied
  // A press while an earlier one still waits for its copy, or while the box
  // of an earlier one is open, is ignored.
  SelectionCapture1->Start([this](const platform::CapturedText& captured) {
    RunHandler([this, &captured] { SelectionCaptured(captured); });
    if (std::exchange(showAfterCapture_, false) && !isVisible()) ShowAtStart();
  });
}

void TForm1::LookupSelectionAtStart() {
  showAfterCapture_ = true;
  LookupSelection();
}

void TForm1::SelectionCaptured(const platform::CapturedText& captured) {
  // Nothing of the failed capture reaches the text box or the service.
  if (captured.failure != platform::CaptureFailure::kNone)
    throw std::runtime_error(SelectionCapture::FailureText(captured.failure).toStdString());
  Editbox1->setText(captured.text);
  Button1Click();
  BringToFront();
}

std::optional<QString> TForm1::OwnSelection() const {
  // The main window, shown, has the focus (a box of ours is not where text
  // is selected; a window in the tray may still count as active for Qt).
  if (!isVisible() || isMinimized() || QApplication::activeWindow() != this) return std::nullopt;
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) return edit->selectedText();
  return platform_.browser ? platform_.browser->SelectedText() : QString();
}
