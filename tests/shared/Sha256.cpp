// Through the EVP interface, which OpenSSL 3 keeps undeprecated; one call per digest is all the tests
// need.
#include "Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quorvane::testing {

std::string Sha256Hex(std::string_view Bytes) {
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Length = 0;
  if (EVP_Digest(Bytes.data(), Bytes.size(), Digest, &Length, EVP_sha256(), nullptr) != 1 || Length != 32)
    throw std::runtime_error("SHA-256 failed");
  static const char Hex[] = "0123456789abcdef";
  std::string Text;
  for (unsigned int b = 0; b < Length; ++b) {
    Text += Hex[Digest[b] >> 4];
    Text += Hex[Digest[b] & 0xF];
  }
  return Text;
}

}  // namespace quorvane::testing
