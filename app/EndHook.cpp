#include "app/EndHook.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<void (*)()> endHook{nullptr};
std::atomic<bool> hookRunning{false};
pid_t hookProcess = 0;  // a child forked from this process runs no hook

void RunEndHook() {
  if (::getpid() != hookProcess) return;
  // Marked running before the hook is taken, so that no second thread finds
  // neither a hook nor one running while it runs.
  const bool first = !hookRunning.exchange(true);
  if (first) {
    if (void (*hook)() = endHook.exchange(nullptr)) hook();
    hookRunning = false;
    return;
  }
  // Two threads may see the connection go at once: the second to end the
  // process waits (a bounded time) for the first to finish the hook.
  for (int i = 0; hookRunning && i < 500; ++i) {
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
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
