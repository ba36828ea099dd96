// The runner as a user calls it: bad input refused with one line and status 2 before any output,
// and good input printing exactly the log lines the window's log would receive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../model/RecordingListener.h"
#include "BatchCommand.h"
#include "model/Simulation.h"

namespace quorvane {
namespace {

using testing::TOutcome;

// Each call gets a scratch folder of its own, so no run finds files left by another. The output is
// already read into the returned strings when the folder goes out of scope.
TOutcome RunBatch(const std::string& Arguments) {
  testing::TScratchFolder Folder("runner");
  // The qualification is needed: inside this function the plain name finds this one-argument
  // overload, not the helper that takes a folder.
  return testing::RunBatch(Folder.Path, Arguments);
}

TEST(BatchRunner, BadInputIsRefusedWithOneLineNamingTheFlag) {
  struct TCase {
    const char* Arguments;
    const char* Flag;
    // Text the message must contain to tell the user what is valid. A flag with its value missing
    // is expected to give the range as 1..1000000, a value out of range as 1 to 1000000.
    const char* Accepted;
  };
  const TCase Cases[] = {
      {"--bogus", "--bogus", "--distribution"},
      {"--parties 11", "--parties", "1 to 10"},
      {"--parties 0", "--parties", "1 to 10"},
      {"--rounds 1000001", "--rounds", "1 to 1000000"},
      {"--rounds", "--rounds", "1..1000000"},
      {"--voters 2000000", "--voters", "0 to 1000000"},
      {"--distribution normal", "--distribution", "unimodal|bimodal|flat"},
      {"--popularity random", "--popularity", "constant|votes"},
      {"--seed -1", "--seed", "0 to 4294967295"},
      {"--seed 4294967296", "--seed", "0 to 4294967295"},
      {"--seed 12ab", "--seed", "0 to 4294967295"},
      {"--seed ''", "--seed", "0 to 4294967295"},
      {"--runs 0", "--runs", "1 to 1000000"},
      {"--runs -3", "--runs", "1 to 1000000"},
      {"--runs many", "--runs", "1 to 1000000"},
  };
  for (const TCase& Case : Cases) {
    const TOutcome Outcome = RunBatch(Case.Arguments);
    SCOPED_TRACE(Case.Arguments);
    EXPECT_EQ(Outcome.Status, 2);
    EXPECT_TRUE(Outcome.Out.empty());
    // Must come before the line check: on an empty string find gives npos and size() - 1 wraps to
    // the same value, so silence would pass as one line.
    ASSERT_FALSE(Outcome.Err.empty());
    // The first line feed is also the last character, so the message is a single, terminated line.
    EXPECT_EQ(Outcome.Err.find('\n'), Outcome.Err.size() - 1) << "one line: " << Outcome.Err;
    EXPECT_NE(Outcome.Err.find(Case.Flag), std::string::npos) << Outcome.Err;
    EXPECT_NE(Outcome.Err.find(Case.Accepted), std::string::npos) << Outcome.Err;
  }
}

TEST(BatchRunner, HelpListsEveryFlagWithItsValuesAndDefault) {
  const TOutcome Outcome = RunBatch("--help");
  EXPECT_EQ(Outcome.Status, 0);
  for (const char* Text : {"--seed", "--distribution unimodal|bimodal|flat=unimodal", "--voters 0..1000000=10000",
                           "--parties 1..10=5", "--rounds 1..1000000=50", "--popularity constant|votes=constant",
                           "--electorate FILE", "--start", "--stop-when-still", "--cache-mb 0..1048576=1024",
                           "--party-summary FILE", "--runs"})
    EXPECT_NE(Outcome.Out.find(Text), std::string::npos) << Text;
}

TEST(BatchRunner, PrintsTheLinesTheWindowsLogWouldReceive) {
  const TOutcome Outcome = RunBatch("--seed 7 --distribution bimodal --parties 3 --rounds 20 --popularity votes --runs 2");
  ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
  EXPECT_TRUE(Outcome.Err.empty());

  // The same sweep run in process. The voter count is not set here or on the command line, so both
  // sides must share that default.
  TSimulation Simulation;
  TPopulationSettings Population;
  Population.Distribution = TDistribution::Bimodal;
  Population.PartyCount = 3;
  Simulation.NewPopulation(Population, 7u);
  testing::TRecordingListener Display;
  const TRunSettings Settings{20, TPopularity::VotesDependent};
  // Both runs use one population and append to one listener, as --runs 2 does in the runner.
  ASSERT_TRUE(Simulation.Run(Settings, Display).Ran);
  ASSERT_TRUE(Simulation.Run(Settings, Display).Ran);
  std::string Expected;
  for (const auto& Line : Display.Log) Expected += Line + "\n";
  EXPECT_EQ(Outcome.Out, Expected);
  // 20 rounds of 3 parties plus one further line make 61 per run, 122 in all. Equality alone would
  // miss lines lost on both sides.
  EXPECT_EQ(Display.Log.size(), 2u * (20 * 3 + 1));
}

TEST(BatchRunner, WithoutASeedEachCallDrawsItsOwnPopulation) {
  const TOutcome First = RunBatch("--rounds 20 --parties 2");
  const TOutcome Second = RunBatch("--rounds 20 --parties 2");
  // Without the status checks, one failed call with empty output would count as a different
  // population.
  ASSERT_EQ(First.Status, 0);
  ASSERT_EQ(Second.Status, 0);
  EXPECT_NE(First.Out, Second.Out);
}

}  // namespace
}  // namespace quorvane
