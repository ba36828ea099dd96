// An output file that appears whole or not at all: the text goes to a temporary file beside the
// target, which is renamed over the target only when complete. Until then an error, an interrupt
// or the object's end removes the temporary file and leaves the target as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvane {

class TAtomicFile {
 public:
  TAtomicFile() = default;
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  ~TAtomicFile() { Discard(); }

  // Creates the temporary file; false, with a one-line Error, when the target's folder does not
  // take it.
  bool Open(const std::string& Path, std::string& Error);
  bool IsOpen() const { return File != nullptr; }
  bool Write(std::string_view Text);
  // Flushes, closes and renames the temporary file onto the target.
  bool Commit(std::string& Error);
  void Discard();

 private:
  std::string Target;
  std::string Temporary;
  std::FILE* File = nullptr;
  bool Failed = false;
};

}  // namespace quorvane
