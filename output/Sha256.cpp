// The EVP interface is the one OpenSSL 3 keeps; the low-level SHA256_* calls are deprecated there.
#include "Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "FileDescriptor.h"

namespace quorvane {

TSha256::TSha256() : Context(EVP_MD_CTX_new()) {
  if (Context == nullptr || EVP_DigestInit_ex(Context, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

TSha256::~TSha256() { EVP_MD_CTX_free(Context); }

// An empty view may carry a null pointer; skipping it leaves the digest unchanged.
void TSha256::Update(std::string_view Bytes) {
  if (!Bytes.empty()) EVP_DigestUpdate(Context, Bytes.data(), Bytes.size());
}

std::string TSha256::HexDigest() {
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Size = 0;
  EVP_DigestFinal_ex(Context, Digest, &Size);
  // A finished context takes no more data until it is initialised again, so this readies the
  // object for the next stream.
  EVP_DigestInit_ex(Context, EVP_sha256(), nullptr);
  return HexDigits(Digest, Size);
}

std::string HexDigits(const unsigned char* Bytes, std::size_t Count) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string Text;
  Text.reserve(2 * Count);
  for (std::size_t i = 0; i < Count; ++i) {
    // High half first: byte 0xA7 gives index 10, "a", then 7, "7".
    Text.push_back(Hex[Bytes[i] >> 4]);
    Text.push_back(Hex[Bytes[i] & 15]);
  }
  return Text;
}

std::string Sha256Hex(std::string_view Bytes) {
  TSha256 Hash;
  Hash.Update(Bytes);
  return Hash.HexDigest();
}

std::string Sha256OfFile(int Folder, const std::string& Name) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the name, so the digest is that of a
  // file in Folder itself.
  const TFileDescriptor File(::openat(Folder, Name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!File.IsOpen() || ::fsync(File.Get()) != 0) return {};
  TSha256 Hash;
  char Buffer[1 << 16];
  for (;;) {
    const ssize_t Read = ::read(File.Get(), Buffer, sizeof Buffer);
    if (Read == 0) break;
    if (Read < 0) {
      // A read interrupted by a signal before it got any data is tried again; other errors give
      // the empty result, never a digest of part of the file.
      if (errno == EINTR) continue;
      return {};
    }
    Hash.Update(std::string_view(Buffer, static_cast<std::size_t>(Read)));
  }
  return Hash.HexDigest();
}

}  // namespace quorvane
