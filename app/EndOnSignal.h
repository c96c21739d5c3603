#pragma once
// SIGTERM, SIGHUP and SIGINT end the program as Close does: the signal is
// turned into an event of the event loop (a self-pipe), where ending is safe.
#include <QObject>
#include <functional>
#include <initializer_list>

class QSocketNotifier;

namespace app {

class EndOnSignal : public QObject {
  Q_OBJECT

 public:
  // end runs on the event loop, once per signal received.
  EndOnSignal(std::initializer_list<int> watched, std::function<void(int)> end, QObject* parent = nullptr);
  ~EndOnSignal() override;

  EndOnSignal(const EndOnSignal&) = delete;
  EndOnSignal& operator=(const EndOnSignal&) = delete;

 private:
  void Drain();

  std::function<void(int)> end_;
  QSocketNotifier* notifier_ = nullptr;
  int signals_[8] = {};
  int count_ = 0;
};

}  // namespace app
