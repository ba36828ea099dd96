// Ctrl-C and termination requests for the runner program: while a TCancelOnInterrupts lives, the
// signals only cancel the sweep, which stops between runs, removes its temporary files and exits
// non-zero. Only the program's main makes one; the sweep library never touches signals.
#pragma once

#include <csignal>

#include "experiment/Cancellation.h"

namespace quorvane {

class TCancelOnInterrupts {
 public:
  // SIGINT, SIGTERM and SIGHUP call Cancellation.Cancel(signal) from now on.
  explicit TCancelOnInterrupts(TCancellation& Cancellation);
  // Puts the handlers that were there before back.
  ~TCancelOnInterrupts();
  TCancelOnInterrupts(const TCancelOnInterrupts&) = delete;
  TCancelOnInterrupts& operator=(const TCancelOnInterrupts&) = delete;

 private:
  struct sigaction Previous[3] {};
};

}  // namespace quorvane
