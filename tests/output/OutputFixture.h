// What the output layer's tests share: a scratch folder that is also the working folder (so
// relative spellings such as "./a.csv" mean something), listings that show hidden files too, a
// run to describe in manifests, and a way to run a piece of a test in a private mount namespace
// where a read-only tmpfs can be mounted, because chmod does not stop root and CI runs as root.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "output/Manifest.h"
#include "output/OutputSet.h"

namespace quorvane::testing {

class TOutputFolderTest : public ::testing::Test {
 protected:
  TOutputFolderTest() : Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  void SetUp() override {
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Scratch.Path);
    OldMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(OldMask);
    std::filesystem::current_path(Previous);
  }

  TScratchFolder Scratch;
  std::filesystem::path Previous;
  mode_t OldMask = 0;
};

inline void WriteText(const std::filesystem::path& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

// Every name in Folder, hidden ones included, sorted; folders end with "/".
inline std::vector<std::string> Listing(const std::filesystem::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    std::string Name = Entry.path().filename().string();
    if (Entry.is_directory() && !Entry.is_symlink()) Name += "/";
    Names.push_back(std::move(Name));
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

inline std::vector<std::string> HiddenIn(const std::filesystem::path& Folder) {
  std::vector<std::string> Hidden;
  for (const std::string& Name : Listing(Folder))
    if (Name.starts_with(".quorvane-")) Hidden.push_back(Name);
  return Hidden;
}

inline TManifestRun SampleRun() {
  TManifestRun Run;
  Run.CommandLine = {"quorvane-batch", "--seeds", "1..3,7", "--runs", "2", "--csv", "a.csv"};
  Run.Sweep = {{"seeds", {{1, 3}, {7, 7}}}, {"distribution", {"unimodal"}}, {"parties", {5}}, {"runs", 2}};
  Run.ShardIndex = 1;
  Run.ShardCount = 1;
  Run.FirstRun = 1;
  Run.RunCount = 8;
  Run.Started = std::chrono::system_clock::now();
  Run.Ended = Run.Started + std::chrono::seconds(3);
  Run.Host = HostName();
  Run.Threads = 2;
  return Run;
}

// Inside InPrivateMounts: a fresh tmpfs on the folder Path, with mount Options ("size=64k").
inline std::string MountTmpfs(const std::filesystem::path& Path, const char* Options = nullptr) {
  if (::mount("tmpfs", Path.c_str(), "tmpfs", 0, Options) != 0)
    return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  return {};
}

// Inside InPrivateMounts, on a tmpfs of the namespace: the folder Path turns immutable, so that
// no name in it can be made or changed any more, not even by root or through a descriptor that
// is already open, as a folder that fails under a running program would.
inline std::string MakeImmutable(const std::filesystem::path& Path) {
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY);
  int Flags = 0;
  const bool Done = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0 &&
                    (Flags |= FS_IMMUTABLE_FL, ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0);
  const int Error = errno;
  if (Fd >= 0) ::close(Fd);
  return Done ? std::string() : std::string("cannot make the folder immutable: ") + std::strerror(Error);
}

// Runs Body in a child process with a mount namespace of its own, after mounting a read-only
// tmpfs on each folder of ReadOnly. Returns Body's text, or nullopt with Why set when the
// namespace cannot be had (not root, or no user namespaces).
inline std::optional<std::string> InPrivateMounts(const std::vector<std::filesystem::path>& ReadOnly,
                                                  const std::function<std::string()>& Body, std::string& Why) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) {
    Why = "no pipe";
    return std::nullopt;
  }
  std::fflush(nullptr);
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    std::string Answer;
    char Status = 'S';
    if (::unshare(CLONE_NEWNS) != 0) {
      Answer = std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      Answer = std::string("making the mounts private failed: ") + std::strerror(errno);
    } else {
      Status = 'R';
      for (const auto& Folder : ReadOnly)
        if (::mount("tmpfs", Folder.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) {
          Status = 'S';
          Answer = "mounting a read-only tmpfs failed: " + std::string(std::strerror(errno));
          break;
        }
      if (Status == 'R') Answer = Body();
    }
    Answer.insert(Answer.begin(), Status);
    const ssize_t Ignored = ::write(Pipe[1], Answer.data(), Answer.size());
    (void)Ignored;
    ::_exit(0);
  }
  ::close(Pipe[1]);
  std::string Answer;
  char Buffer[4096];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Answer.append(Buffer, static_cast<std::size_t>(Got));
  ::close(Pipe[0]);
  int Raw = 0;
  ::waitpid(Child, &Raw, 0);
  if (Answer.empty()) {
    Why = "the child process ended without an answer";
    return std::nullopt;
  }
  if (Answer.front() == 'S') {
    Why = Answer.substr(1) + (::geteuid() == 0 ? "" : " (the test needs root)");
    return std::nullopt;
  }
  return Answer.substr(1);
}

}  // namespace quorvane::testing
