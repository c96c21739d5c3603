// The main window's answer to a click on its tray icon.
#include "app/Unit1.h"
#include "tray/CoolTrayIcon.h"

void TForm1::CoolTrayIcon1Click() {
  CoolTrayIcon1->ShowMainWindow();
  Form1->raise();
  if (platform_.bringToFront) platform_.bringToFront(this);
}
