#pragma once
// Texts the application derives by rule: its title and the error box text.
#include <string>

namespace app {

// The executable's file name without its folder, cut before its first full
// stop, every character after the first in lower case.
std::string ApplicationTitle(const std::string& executablePath);

// A failure's message as the error box shows it: a full stop is added when
// the last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

// The seven lines of the About box, joined by CR LF.
std::string AboutText();

}  // namespace app
