// A fresh, empty folder for one test, removed with the object, and a file's whole text: what the
// runner's tests and the output layer's tests both stand on.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quorvane::testing {

inline std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& Name)
      : Path(std::filesystem::temp_directory_path() / ("quorvane-" + Name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~TScratchFolder() { std::filesystem::remove_all(Path); }
  std::filesystem::path operator/(const std::string& Name) const { return Path / Name; }
  std::filesystem::path Path;
};

}  // namespace quorvane::testing
