// The main window's answer to a click on its tray icon.
#include "app/Unit1.h"

void TForm1::CoolTrayIcon1Click() { BringToFront(); }
