// The program's executable: small, so that a desktop's key binding running
// `quorvel --lookup-selection` is done in a millisecond when a program is
// already running. Everything else, Qt included, is loaded from the program
// module only when this process is to be the program.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

#include "app/DisplayCheck.h"
#include "app/EndHook.h"
#include "app/ProgramStart.h"
#include "request/LookupRequest.h"

namespace {

constexpr int kHandOverMs = 3000;
// How long a request waits for a program another request is starting.
constexpr int kWaitForStartMs = 20000;

// The program module: beside the executable in a build tree, in the private
// library folder (QUORVEL_MODULE_DIR from the executable's folder) once installed.
std::string ProgramModule() {
  const std::string name = "quorvel_program.so";
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return name;
  const std::string executable(self, static_cast<size_t>(length));
  const std::string folder = executable.substr(0, executable.rfind('/') + 1);
  if (access((folder + name).c_str(), F_OK) == 0) return folder + name;
  return folder + QUORVEL_MODULE_DIR "/" + name;
}

const char* ProgramName(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  return slash ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char* argv[]) {
  ProgramStart start;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], request::kLookupSelectionOption) == 0) start.lookupSelection = true;

  const std::string channel = request::LookupRequestSocketPathHere();
  if (start.lookupSelection) {
    // A desktop's key binding: the running program looks the selection up,
    // and this one is done at once. With none running, the first request
    // starts it and the others wait for it.
    // The launcher's activation token goes along: with it the running
    // program may bring its window to the front on Wayland.
    const std::string token = request::ActivationTokenHere();
    if (request::HandOverLookupRequest(channel, kHandOverMs, token)) return 0;
    if (request::HandOverOrTakeLock(channel, kWaitForStartMs, &start.channelLockFd, token)) return 0;
  } else {
    start.channelLockFd = request::TryTakeChannelLock(channel);
  }

  // The display is asked while the program module loads: both take a few
  // moments, and the answer is needed only once the module is there.
  std::future<app::DisplayCheck> check = std::async(std::launch::async, app::PrepareDisplayCheck());
  const std::string module = ProgramModule();
  void* program = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  const app::DisplayCheck display = check.get();
  if (!display.reachable) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(argv[0]), display.message.c_str());
    return 1;
  }
  if (!display.platform.empty()) setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);

  using Main = int (*)(int, char**, const ProgramStart&);
  auto* programMain = program ? reinterpret_cast<Main>(dlsym(program, "QuorvelProgramMain")) : nullptr;
  if (!programMain) {
    std::fprintf(stderr, "%s: the program module cannot be loaded: %s\n", argv[0], dlerror());
    return 1;
  }
  start.setEndHook = SetEndHook;
  return programMain(argc, argv, start);
}
