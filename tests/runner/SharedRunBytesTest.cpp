// The runner's files do not depend on --threads, also when its threads share a run's questions: a
// sweep of two large runs (every rule, each vote model) written with 1, 2 and 3 threads, where the
// spare threads help from the start and the worker that finishes first helps the other's run, gives
// the same rows and summary bytes each time.
#include <gtest/gtest.h>

#include <string>

#include "BatchCommand.h"
#include "../output/ScratchFolder.h"

namespace quorvane {
namespace {

TEST(SharedRunBytes, TheFilesAreTheSameForOneTwoAndThreeThreads) {
  std::string Rows[3], Summary[3];
  for (int Threads = 1; Threads <= 3; ++Threads) {
    const testing::TScratchFolder Folder("shared-run-bytes-" + std::to_string(Threads));
    const testing::TOutcome Outcome = testing::RunBatch(
        Folder.Path,
        "--seed 3 --voters 100003 --parties 6 --rules climber+aggregator+predator+hunter+sticker+climber "
        "--vote-model probabilistic,nearest --rounds 5 --quiet --csv rows.csv --summary summary.csv --threads " +
            std::to_string(Threads));
    ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
    Rows[Threads - 1] = testing::ReadAll(Folder.Path / "rows.csv");
    Summary[Threads - 1] = testing::ReadAll(Folder.Path / "summary.csv");
    ASSERT_FALSE(Rows[Threads - 1].empty());
  }
  for (int t = 1; t < 3; ++t) {
    EXPECT_EQ(Rows[t], Rows[0]) << t + 1 << " threads";
    EXPECT_EQ(Summary[t], Summary[0]) << t + 1 << " threads";
  }
}

}  // namespace
}  // namespace quorvane
