#include "app/EndOnSignal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <stdexcept>

namespace app {
namespace {

// One pipe for the process: a handler may do nothing but write to it.
int pipeFds[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndOnSignal::EndOnSignal(std::initializer_list<int> watched, std::function<void(int)> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
  if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("Cannot watch for signals: no pipe");
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  for (const int signal : watched) {
    if (count_ == static_cast<int>(std::size(signals_))) break;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // interrupted system calls go on
    ::sigaction(signal, &action, nullptr);
    signals_[count_++] = signal;
  }
}

EndOnSignal::~EndOnSignal() {
  for (int i = 0; i < count_; ++i) ::signal(signals_[i], SIG_DFL);
}

void EndOnSignal::Drain() {
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i)
      if (end_) end_(bytes[i]);
  }
}

}  // namespace app
