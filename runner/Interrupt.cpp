// The handler does nothing but pass the signal number to the cancellation through an atomic
// pointer: everything else happens on the sweep's own threads, outside the handler.
#include "Interrupt.h"

#include <atomic>

namespace quorvane {

namespace {

constexpr int Signals[3] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<TCancellation*> Target{nullptr};
static_assert(std::atomic<TCancellation*>::is_always_lock_free);

extern "C" void OnSignal(int Signal) {
  if (TCancellation* Cancellation = Target.load()) Cancellation->Cancel(Signal);
}

}  // namespace

TCancelOnInterrupts::TCancelOnInterrupts(TCancellation& Cancellation) {
  Target.store(&Cancellation);
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;
  for (int i = 0; i < 3; ++i) sigaction(Signals[i], &Action, &Previous[i]);
}

TCancelOnInterrupts::~TCancelOnInterrupts() {
  for (int i = 0; i < 3; ++i) sigaction(Signals[i], &Previous[i], nullptr);
  Target.store(nullptr);
}

}  // namespace quorvane
