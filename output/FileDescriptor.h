// An open file descriptor owned by one object and closed with it. The output layer holds its
// folders open from the checks to the last commit, so every later step works on the folders that
// were checked even if a path is renamed or a symbolic link changed in between.
#pragma once

#include <unistd.h>

#include <utility>

namespace quorvane {

class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int Fd) : Fd(Fd) {}
  TFileDescriptor(TFileDescriptor&& Other) noexcept : Fd(std::exchange(Other.Fd, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.Fd, -1));
    return *this;
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() { Reset(); }

  int Get() const { return Fd; }
  bool IsOpen() const { return Fd >= 0; }
  void Reset(int NewFd = -1) {
    if (Fd >= 0) ::close(Fd);
    Fd = NewFd;
  }

 private:
  int Fd = -1;
};

}  // namespace quorvane
