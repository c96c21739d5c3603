#pragma once
// The primary selection as this program's own Wayland connection is offered
// it (a compositor offers it to the focused program only), read on a thread
// of its own: the owner is waited for by the deadline and read up to the cap
// while the event loop goes on. Qt's own read of it would block the window
// until the owner answers, and take whatever it sends.
#include <QDeadlineTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <thread>

#include "platform/SelectionSource.h"

struct wl_display;
struct wl_seat;

namespace platform {

class PrimarySelectionReader {
 public:
  // The reader of the program's own windows' connection; nothing when the
  // program runs on no Wayland connection.
  static std::unique_ptr<PrimarySelectionReader> OfThisProgram();
  PrimarySelectionReader(wl_display* display, wl_seat* seat);
  // Waits for a reading under way; it ends by its deadline.
  ~PrimarySelectionReader();

  // Makes the program's primary-selection device now, on the reader's
  // thread: a compositor may tell a device of the selection only when the
  // focus comes to the program (mutter does), not when it is made.
  void Prepare();
  // Reads once; done runs once, in context's thread, with the text ("" when
  // none is offered) or the failure. Context must outlive this reader.
  void Read(QDeadlineTimer deadline, qsizetype cap, QObject* context,
            std::function<void(const CapturedText&)> done);

  struct Connection;

 private:
  std::unique_ptr<Connection> connection_;
  std::thread thread_;
};

}  // namespace platform
