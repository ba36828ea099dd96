// getrandom(2) needs no file under /dev and cannot run out of descriptors; a call cut short by a
// signal is resumed.
#include "RandomBytes.h"

#include <cerrno>
#include <sys/random.h>

namespace quorvane {

void RandomBytes(uint8_t* Bytes, std::size_t Count) {
  std::size_t Got = 0;
  while (Got < Count) {
    const ssize_t Now = ::getrandom(Bytes + Got, Count - Got, 0);
    if (Now > 0) Got += static_cast<std::size_t>(Now);
    else if (errno != EINTR) break;
  }
}

}  // namespace quorvane
