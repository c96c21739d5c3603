#pragma once
// The product's own texts and addresses, kept in one place.
#include "app/Version.h"

namespace product {

constexpr const char* kVersion = QUORVEL_VERSION;
constexpr const char* kCaption = "Quorvel Translator " QUORVEL_VERSION " - dictionary lookup for the desktop";
constexpr const char* kCreditLine = "Quorvel Translator " QUORVEL_VERSION ", made by the Quorvel developers";
constexpr const char* kHomePage = "https://quorvel.org";

}  // namespace product
