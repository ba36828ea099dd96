// The handler does nothing but store the signal number: everything else happens on the sweep's
// own threads, outside the handler.
#include "Interrupt.h"

#include <csignal>

namespace quorvane {

namespace {

volatile std::sig_atomic_t Caught = 0;

extern "C" void OnSignal(int Signal) { Caught = Signal; }

}  // namespace

void CatchInterrupts() {
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
  sigaction(SIGHUP, &Action, nullptr);
}

bool Interrupted() { return Caught != 0; }

int InterruptSignal() { return Caught; }

}  // namespace quorvane
