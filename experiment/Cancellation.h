// A request to stop a sweep, made from anywhere: another thread, a signal handler, or a host
// program such as a Python interpreter that has its own ideas about signals. The sweep is handed
// one and looks at it between runs; it never installs signal handlers itself, so a caller that
// wants Ctrl-C to cancel connects the two (the runner's main does, through Interrupt.h).
#pragma once

#include <atomic>

namespace quorvane {

class TCancellation {
 public:
  // Safe inside a signal handler: two lock-free atomic stores and nothing else. Signal is the
  // signal that asks for the stop, 0 when the request does not come from one.
  void Cancel(int Signal = 0) {
    CancelSignal.store(Signal, std::memory_order_relaxed);
    Requested.store(true, std::memory_order_release);
  }
  bool Cancelled() const { return Requested.load(std::memory_order_acquire); }
  // The signal given to Cancel, 0 for none.
  int Signal() const { return CancelSignal.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
  std::atomic<bool> Requested{false};
  std::atomic<int> CancelSignal{0};
};

}  // namespace quorvane
