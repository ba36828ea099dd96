// write(2) may take fewer bytes than offered and may be interrupted by a signal that does not
// stop the program; both are retried, so only a real failure (a full disk, a closed pipe) stops
// the stream.
#include "OutputStream.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr std::size_t BufferSize = 1 << 16;

}  // namespace

TOutputStream::TOutputStream(int Fd, bool OwnsFd) : Fd(Fd), OwnsFd(OwnsFd) { Buffer.reserve(BufferSize); }

TOutputStream::~TOutputStream() {
  if (OwnsFd && Fd >= 0) ::close(Fd);
}

bool TOutputStream::Write(std::string_view Text) {
  if (Failed()) return false;
  Hash.Update(Text);
  Bytes_ += Text.size();
  Lines_ += static_cast<uint64_t>(std::count(Text.begin(), Text.end(), '\n'));
  if (Buffer.size() + Text.size() <= BufferSize) {
    Buffer.append(Text);
    return true;
  }
  if (!WriteAll(Buffer)) return false;
  Buffer.clear();
  if (Text.size() >= BufferSize) return WriteAll(Text);
  Buffer.assign(Text);
  return true;
}

bool TOutputStream::WriteAll(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Now = ::write(Fd, Bytes.data(), Bytes.size());
    if (Now >= 0) {
      Bytes.remove_prefix(static_cast<std::size_t>(Now));
    } else if (errno != EINTR) {
      Error_ = errno;
      return false;
    }
  }
  return true;
}

bool TOutputStream::Flush(bool Durable) {
  if (Failed()) return false;
  const bool Written = WriteAll(Buffer);
  Buffer.clear();
  if (Written && Durable && ::fsync(Fd) != 0) Error_ = errno;
  return !Failed();
}

}  // namespace quorvane
