// The Translate flow and the navigation buttons of the main window.
#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

#include "app/Controls.h"
#include "app/Product.h"
#include "app/Unit1.h"
#include "lookup/BrowserFailure.h"
#include "lookup/LookupAddress.h"
#include "lookup/LookupWarmUp.h"
#include "platform/BrowserView.h"
#include "platform/MessageBoxes.h"

namespace {

// A failed browser operation ends the handler that asked for it.
void ThrowOnFailure(const platform::BrowserResult& result) {
  if (result.ok) return;
  throw std::runtime_error(lookup::BrowserFailureMessage(result.description.toStdString(), result.code));
}

}  // namespace

void TForm1::Button1Click() {
  if (Editbox1->text().isEmpty()) {
    platform_.boxes->Show(this, QStringLiteral("Insert a text to translation"), platform_.applicationTitle,
                          platform::BoxIcon::None);
    return;
  }
  switch (cbb1->currentIndex()) {
    case 0: TranslateLeo(); break;
    case 1: TranslateLinguee(); break;
    default: break;  // no service chosen
  }
}

void TForm1::TranslateLeo() {
  const std::string address = lookup::BuildLookupAddress(0, ComboBox1->currentIndex(), RadioGroup1->ItemIndex(),
                                                          Editbox1->text().toStdString());
  Navigate(QByteArray::fromStdString(address));
}

void TForm1::TranslateLinguee() {
  // The language pair plays no part for this service.
  const std::string address =
      lookup::BuildLookupAddress(1, 0, RadioGroup1->ItemIndex(), Editbox1->text().toStdString());
  Navigate(QByteArray::fromStdString(address));
}

void TForm1::PrepareLookup() { warmUp_->Intent(cbb1->currentIndex()); }

void TForm1::Navigate(const QByteArray& address) { ThrowOnFailure(platform_.browser->Navigate(address)); }

void TForm1::Button3Click() { ThrowOnFailure(platform_.browser->GoBack()); }

void TForm1::Button4Click() { ThrowOnFailure(platform_.browser->GoForward()); }

void TForm1::Button5Click() { ThrowOnFailure(platform_.browser->Refresh()); }

void TForm1::Button6Click() { Navigate(QByteArray(product::kHomePage)); }
