// Each helper draws fresh names until one does not exist yet; the creating call itself (O_EXCL,
// mkdirat, linkat) is the test, so two processes can never be handed the same name.
#include "HiddenName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "RandomBytes.h"
#include "StaleTemporaries.h"

namespace quorvane {

namespace {

constexpr std::string_view Prefix = ".quorvane-";
constexpr int Attempts = 100;

std::string FreshName(std::string_view Extension) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t Random[6] = {};
  RandomBytes(Random, sizeof Random);
  std::string Name(Prefix);
  Name.append(OwnerTag()).push_back('-');
  for (uint8_t Byte : Random) Name.push_back(Letters[Byte % (sizeof Letters - 1)]);
  Name.append(Extension);
  return Name;
}

// Calls Make with fresh names while it fails with EEXIST.
int WithFreshName(std::string_view Extension, std::string& Name, const std::function<int(const std::string&)>& Make) {
  for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
    std::string Candidate = FreshName(Extension);
    const int Result = Make(Candidate);
    if (Result >= 0) {
      Name = std::move(Candidate);
      return Result;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool IsHiddenName(std::string_view Name) { return Name.substr(0, Prefix.size()) == Prefix; }

std::string ShortExtension(std::string_view Target) {
  const std::size_t Dot = Target.rfind('.');
  if (Dot == std::string_view::npos || Dot == 0 || Target.size() - Dot > 12) return {};
  return std::string(Target.substr(Dot));
}

int CreateHiddenFile(int Folder, std::string_view Extension, std::string& Name) {
  return WithFreshName(Extension, Name, [&](const std::string& Candidate) {
    return ::openat(Folder, Candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  });
}

int CreateHiddenFolder(int Folder, std::string& Name) {
  return WithFreshName({}, Name, [&](const std::string& Candidate) { return ::mkdirat(Folder, Candidate.c_str(), 0700); });
}

int LinkHidden(int Folder, const std::string& Existing, std::string& Name) {
  return WithFreshName(ShortExtension(Existing), Name, [&](const std::string& Candidate) {
    return ::linkat(Folder, Existing.c_str(), Folder, Candidate.c_str(), 0);
  });
}

}  // namespace quorvane
