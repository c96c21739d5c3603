// The choice of service, language pair and direction, held by the controls alone.
#include <QComboBox>
#include <QStringList>

#include "app/Controls.h"
#include "app/Unit1.h"
#include "lookup/LookupWarmUp.h"
#include "lookup/ServiceChoice.h"
#include "lookup/StrToInt.h"

namespace {

constexpr int kFirstServiceClientWidth = 809;
constexpr int kSecondServiceClientWidth = 855;

void SetDirectionLabels(TRadioGroup* group, int languagePair) {
  const lookup::DirectionLabels* labels = lookup::DirectionLabelsFor(languagePair);
  if (!labels) return;
  group->SetItemText(0, QString::fromLatin1(labels->fromForeign));
  group->SetItemText(1, QString::fromLatin1(labels->toForeign));
}

}  // namespace

void TForm1::ComboBox1Change() { SetDirectionLabels(RadioGroup1, ComboBox1->currentIndex()); }

void TForm1::cbb1Change() {
  warmUp_->ServiceChosen(cbb1->currentIndex());
  switch (cbb1->currentIndex()) {
    case 0:
      ComboBox1->setVisible(true);
      resize(kFirstServiceClientWidth, height());
      break;
    case 1:
      SetDirectionLabels(RadioGroup1, 0);
      ComboBox1->setVisible(false);
      resize(kSecondServiceClientWidth, height());
      // Before the first showing the window is centred when shown.
      if (isVisible()) CenterOnScreen();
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
