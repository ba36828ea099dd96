// Ctrl-C and termination requests during a sweep: the signal only raises a flag, and the sweep
// stops between runs, removes its temporary files and exits non-zero.
#pragma once

namespace quorvane {

void CatchInterrupts();
bool Interrupted();
// The signal that interrupted the sweep, 0 for none.
int InterruptSignal();

}  // namespace quorvane
