// posix_spawn rather than fork: the parent holds a benchmark's threads and memory, none of which the
// child should copy before its exec.
#include "ChildRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvane::bench {

TChildRun RunSelf(const std::vector<std::string>& Arguments) {
  TChildRun Result;
  std::vector<char*> Argv;
  for (const std::string& Argument : Arguments) Argv.push_back(const_cast<char*>(Argument.c_str()));
  Argv.push_back(nullptr);
  int Pipe[2];
  if (pipe(Pipe) != 0) return Result;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  pid_t Child = 0;
  const int Spawned = posix_spawn(&Child, "/proc/self/exe", &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  char Buffer[256];
  for (ssize_t Read; (Read = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Result.Output.append(Buffer, static_cast<std::size_t>(Read));
  close(Pipe[0]);
  int Status = 0;
  Result.Ran = Spawned == 0 && wait4(Child, &Status, 0, &Result.Usage) == Child && WIFEXITED(Status) &&
               WEXITSTATUS(Status) == 0;
  return Result;
}

}  // namespace quorvane::bench
