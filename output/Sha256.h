// SHA-256 of a stream of bytes, fed piece by piece as an output is written, so that a file of any
// size is hashed without being read back. The digest comes from OpenSSL's libcrypto, the hash
// every researcher's tools (sha256sum, Python's hashlib) agree with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace quorvane {

class TSha256 {
 public:
  TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;
  ~TSha256();

  void Update(std::string_view Bytes);
  // The 64 lower-case hex digits of everything fed so far; the object starts again afterwards.
  std::string HexDigest();

 private:
  ::evp_md_ctx_st* Context;
};

// Bytes as lower-case hex digits, two per byte.
std::string HexDigits(const unsigned char* Bytes, std::size_t Count);

// The digest of one piece of text.
std::string Sha256Hex(std::string_view Bytes);

// The digest of the finished file Name in Folder, which is first flushed to the disk as an output
// is before it is committed. Empty, with errno set, when it cannot be read.
std::string Sha256OfFile(int Folder, const std::string& Name);

}  // namespace quorvane
