#include "platform/qt/EngineStart.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kNoSandbox = "--no-sandbox";

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

bool HasWord(const std::string& text, const std::string& word) {
  std::istringstream words(text);
  std::string each;
  while (words >> each) {
    // The engine takes the flags as a shell would, quotes included.
    if (each.size() >= 2 && (each.front() == '"' || each.front() == '\'') && each.back() == each.front())
      each = each.substr(1, each.size() - 2);
    if (each == word) return true;
  }
  return false;
}

}  // namespace

EngineStart EngineStart::Current() {
  EngineStart start;
  start.root = getuid() == 0 || geteuid() == 0;
  start.disableSandbox = Variable("QTWEBENGINE_DISABLE_SANDBOX");
  start.engineFlags = Variable("QTWEBENGINE_CHROMIUM_FLAGS");
  const QStringList arguments = QCoreApplication::arguments();
  for (int i = 1; i < arguments.size(); ++i) start.arguments.push_back(arguments[i].toStdString());
  return start;
}

bool EngineRefusesToStart(const EngineStart& start) {
  if (!start.root || start.disableSandbox) return false;
  if (start.engineFlags && HasWord(*start.engineFlags, kNoSandbox)) return false;
  // The engine also reads the program's own command line; where it does not,
  // the refusal would be no worse than without this check.
  for (const std::string& argument : start.arguments)
    if (argument == kNoSandbox) return false;
  return true;
}

const char* EngineRefusalText() {
  return "The web view cannot run as root with its sandbox on. Start Quorvel Translator as an ordinary user, "
         "not as root or with sudo";
}

}  // namespace platform
