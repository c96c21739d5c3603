// The choice of service, language pair and direction, held by the controls alone.
#include <QComboBox>
#include <QStringList>

#include "app/Controls.h"
#include "app/Unit1.h"
#include "lookup/LookupWarmUp.h"
#include "lookup/StrToInt.h"

namespace {

constexpr int kFirstServiceClientWidth = 809;
constexpr int kSecondServiceClientWidth = 855;

struct DirectionLabels {
  const char* fromForeign;
  const char* toForeign;
};

// Written as they have always read, "Spain" and lower-case "italian" included.
constexpr DirectionLabels kLabels[5] = {
    {"English to german", "German to English"}, {"French to german", "German to French"},
    {"Spain to german", "German to Spain"},     {"Italian to german", "German to italian"},
    {"Chinese to german", "German to Chinese"},
};

void SetDirectionLabels(TRadioGroup* group, const DirectionLabels& labels) {
  group->SetItemText(0, QString::fromLatin1(labels.fromForeign));
  group->SetItemText(1, QString::fromLatin1(labels.toForeign));
}

void SetClientWidth(QWidget* window, int width) { window->resize(width, window->height()); }

}  // namespace

void TForm1::ComboBox1Change() {
  const int pair = ComboBox1->currentIndex();
  if (pair >= 0 && pair < 5) SetDirectionLabels(RadioGroup1, kLabels[pair]);
}

void TForm1::cbb1Change() {
  warmUp_->ServiceChosen(cbb1->currentIndex());
  switch (cbb1->currentIndex()) {
    case 0:
      ComboBox1->setVisible(true);
      SetClientWidth(Form1, kFirstServiceClientWidth);
      break;
    case 1:
      SetDirectionLabels(RadioGroup1, kLabels[0]);
      ComboBox1->setVisible(false);
      SetClientWidth(Form1, kSecondServiceClientWidth);
      // Before the first showing the window is centred when shown.
      if (Form1->isVisible()) Form1->CenterOnScreen();
      break;
    default:
      break;
  }
}

void TForm1::ChooseServiceFromCommandLine() {
  if (platform_.arguments.isEmpty()) return;
  const int service = lookup::StrToInt(platform_.arguments.first().toStdString());
  if (service != cbb1->currentIndex()) cbb1->setCurrentIndex(service == 0 || service == 1 ? service : -1);
  cbb1Change();
}
