// The program's executable: small, so that a desktop's key binding running
// `quorvel --lookup-selection` is done in a millisecond when a program is
// already running. Everything else, Qt included, is loaded from the program
// module only when this process is to be the program.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "request/LookupRequest.h"

namespace {

constexpr int kHandOverMs = 3000;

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

}  // namespace

int main(int argc, char* argv[]) {
  // A desktop's key binding: the running program looks the selection up, and
  // this one is done at once.
  bool lookupSelection = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], request::kLookupSelectionOption) == 0) lookupSelection = true;
  // The launcher's activation token goes along: with it the running program
  // may bring its window to the front on Wayland.
  if (lookupSelection && request::HandOverLookupRequest(request::LookupRequestSocketPathHere(), kHandOverMs,
                                                       request::ActivationTokenHere()))
    return 0;

  const std::string module = ProgramModule();
  void* program = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  using Main = int (*)(int, char**, bool);
  auto* programMain = program ? reinterpret_cast<Main>(dlsym(program, "QuorvelProgramMain")) : nullptr;
  if (!programMain) {
    std::fprintf(stderr, "%s: the program module cannot be loaded: %s\n", argv[0], dlerror());
    return 1;
  }
  return programMain(argc, argv, lookupSelection);
}
