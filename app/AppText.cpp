#include "app/AppText.h"

#include <cctype>

#include "app/Product.h"
#include "lookup/LookupAddress.h"

namespace app {

std::string ApplicationTitle(const std::string& executablePath) {
  const auto slash = executablePath.find_last_of('/');
  std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string AboutText() {
  return std::string(product::kCreditLine) + "\r\n" + product::kHomePage + "\r\n" + "\r\n" +
         "New in version 1.01: Select one word press CTRL+ALT+F12 and this word was translated\r\n"
         "New in version 1.02: Spain german added\r\n"
         "New in version 1.03: italian german added and chinese german added\r\n"
         "New in version 1.04: Rename to Quorvel translator " +
         lookup::kSecondServiceHost + " added";
}

}  // namespace app
