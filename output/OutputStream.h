// The bytes of one output on their way to a file or to standard output. Writes are gathered in a
// buffer and handed to the kernel in large pieces; every byte also goes through SHA-256 and its
// lines are counted, so a manifest can describe a file of any size without reading it back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Sha256.h"

namespace quorvane {

class TOutputStream {
 public:
  // Writes to Fd, which the stream closes at its end when it owns it (a file), and leaves open
  // otherwise (standard output).
  TOutputStream(int Fd, bool OwnsFd);
  TOutputStream(const TOutputStream&) = delete;
  TOutputStream& operator=(const TOutputStream&) = delete;
  ~TOutputStream();

  // False from the first failed write on; Error() then holds its errno.
  bool Write(std::string_view Text);
  // Hands the buffer to the kernel; with Durable, also waits until the file is on the disk.
  bool Flush(bool Durable = false);
  bool Failed() const { return Error_ != 0; }
  int Error() const { return Error_; }

  uint64_t Bytes() const { return Bytes_; }
  uint64_t Lines() const { return Lines_; }
  // The SHA-256 of everything written; call once, after the last write.
  std::string Sha256() { return Hash.HexDigest(); }

 private:
  bool WriteAll(std::string_view Bytes);

  int Fd;
  bool OwnsFd;
  std::string Buffer;
  TSha256 Hash;
  uint64_t Bytes_ = 0, Lines_ = 0;
  int Error_ = 0;
};

}  // namespace quorvane
