#include "lookup/LookupWarmUp.h"

#include <QByteArray>

#include "lookup/LookupAddress.h"
#include "platform/BrowserView.h"

namespace lookup {

LookupWarmUp::LookupWarmUp(platform::IBrowserView* browser) : browser_(browser) {}

void LookupWarmUp::Intent(int service) {
  begun_ = true;
  Prepare(service);
}

void LookupWarmUp::ServiceChosen(int service) {
  if (begun_) Prepare(service);
}

void LookupWarmUp::Prepare(int service) {
  if (browser_) browser_->Prepare(QByteArray::fromStdString(ServiceOrigin(service)));
}

}  // namespace lookup
