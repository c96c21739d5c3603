#include "app/EndHook.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<void (*)()> endHook{nullptr};
pid_t hookProcess = 0;  // a child forked from this process runs no hook

void RunEndHook() {
  if (::getpid() != hookProcess) return;
  if (void (*hook)() = endHook.exchange(nullptr)) hook();
}

}  // namespace

void SetEndHook(void (*hook)()) {
  static bool registered = false;
  hookProcess = ::getpid();
  endHook = hook;
  // Registered late, so that it runs before the handlers of the libraries
  // loaded earlier tear their state down.
  if (hook && !registered) registered = std::atexit(RunEndHook) == 0;
}

// Qt's Wayland plugin ends a process whose compositor went away with
// _exit(), which runs no handler: the executable's own _exit, found before
// the C library's, runs the hook first.
extern "C" __attribute__((visibility("default"), noreturn)) void _exit(int status) noexcept {
  RunEndHook();
  for (;;) ::syscall(SYS_exit_group, status);
}
