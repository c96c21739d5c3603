#pragma once
// The product's own texts and addresses, kept in one place.

namespace product {

constexpr const char* kCaption = "Quorvel Translator 1.04 - dictionary lookup for the desktop";
constexpr const char* kCreditLine = "Quorvel Translator 1.04, made by the Quorvel developers";
constexpr const char* kHomePage = "https://quorvel.org";

}  // namespace product
