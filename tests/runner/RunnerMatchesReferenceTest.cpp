// The runner's log against the plain transcription (reference/), which shares no code with the
// engine or the runner: for the open settings the log a user sees must be the transcription's log
// of the same population and runs, line for line. Each case runs the runner under several thread
// counts and cache budgets (none, a tiny one, the default), which must change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BatchCommand.h"
#include "reference/PlainModel.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

namespace quorvane {
namespace {

using testing::RunBatch;
using testing::TOutcome;
using testing::TScratchFolder;

struct TReferenceCase {
  std::string Arguments;  // the runner's settings, without seeds
  std::vector<uint32_t> Seeds;
  int Distribution = 0;
  int32_t Voters = 10000;
  int Parties = 5;
  int32_t Rounds = 50;
  int Rule = 0;
  int Runs = 1;
  const std::vector<int32_t>* Electorate = nullptr;  // X, Y pairs
  std::vector<int32_t> Starts;                         // column, row pairs
  bool Stop = false;
};

// The transcription's log of Case: each seed's population, then Case.Runs runs on it.
std::string ReferenceLog(const TReferenceCase& Case, std::size_t& RunsSettled) {
  std::string Text;
  for (const uint32_t Seed : Case.Seeds) {
    auto Model = std::make_unique<reference::TModel>();
    const int32_t Voters = Case.Electorate ? static_cast<int32_t>(Case.Electorate->size() / 2) : Case.Voters;
    reference::StartupValues(Model->State, Model->Stream, Case.Distribution, Voters, Case.Parties,
                             Case.Electorate ? Case.Electorate->data() : nullptr,
                             Case.Starts.empty() ? nullptr : Case.Starts.data(), Seed);
    for (int k = 1; k <= Case.Runs; ++k) {
      std::vector<std::string> Log;
      reference::Run(Model->State, Model->Stream, Case.Rounds, Case.Rule, Log, [](int) {}, Case.Stop);
      if (Log.size() < static_cast<std::size_t>(Case.Rounds) * Case.Parties + 1) ++RunsSettled;
      for (const std::string& Line : Log) Text += Line + "\n";
    }
  }
  return Text;
}

std::size_t Lines(const std::string& Text) { return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')); }

void ExpectRunnerMatchesReference(const TReferenceCase& Case, const TScratchFolder& Folder) {
  std::size_t Settled = 0;
  const std::string Expected = ReferenceLog(Case, Settled);
  ASSERT_FALSE(Expected.empty());
  if (Case.Stop) {
    EXPECT_GT(Settled, 0u) << "some run must settle before its last round, or the stop is not tried";
  } else {
    EXPECT_EQ(Lines(Expected), Case.Seeds.size() * Case.Runs * (static_cast<std::size_t>(Case.Rounds) * Case.Parties + 1));
  }
  std::string Seeds = "--seeds ";
  for (std::size_t k = 0; k < Case.Seeds.size(); ++k) Seeds.append(k > 0 ? "," : "").append(std::to_string(Case.Seeds[k]));
  for (const char* Engine : {"--threads 1", "--threads 3 --cache-mb 0", "--threads 2 --cache-mb 1", "--threads 1 --cache-mb 1024"}) {
    SCOPED_TRACE(Engine);
    const TOutcome Run = RunBatch(Folder.Path, std::string(Seeds).append(" ").append(Case.Arguments).append(" ").append(Engine));
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_TRUE(Run.Out == Expected) << "the runner's log differs from the transcription's";
  }
}

// The done-when case of the open settings: 4 x 37 count lines, then "Normal End of Job".
TEST(RunnerMatchesReference, FourPartiesThirtySevenRoundsTwoThousandFiveHundredVoters) {
  TScratchFolder Folder("reference-log");
  const TOutcome Run = RunBatch(Folder.Path, "--seed 7 --parties 4 --rounds 37 --voters 2500");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Lines(Run.Out), 4u * 37 + 1);
  EXPECT_EQ(Run.Out.substr(Run.Out.size() - 18), "Normal End of Job\n");
  TReferenceCase Case;
  Case.Arguments = "--parties 4 --rounds 37 --voters 2500";
  Case.Seeds = {7}, Case.Voters = 2500, Case.Parties = 4, Case.Rounds = 37;
  ExpectRunnerMatchesReference(Case, Folder);
  // Several seeds, voters by the second cloud, so the threads have items to share.
  TReferenceCase Sweep;
  Sweep.Arguments = "--distribution bimodal --parties 3 --rounds 9 --voters 37 --popularity votes --runs 2";
  Sweep.Seeds = {1, 2, 3, 4}, Sweep.Distribution = 1, Sweep.Voters = 37, Sweep.Parties = 3, Sweep.Rounds = 9, Sweep.Rule = 1, Sweep.Runs = 2;
  ExpectRunnerMatchesReference(Sweep, Folder);
}

// An electorate of the user's own (voters off the grid, beyond the plane and on one pixel), given
// start cells, and the stop switch, with a second run continuing from the first.
TEST(RunnerMatchesReference, OwnElectorateGivenStartCellsAndStopWhenStill) {
  TScratchFolder Folder("reference-electorate");
  std::vector<int32_t> Voters;
  for (int32_t i = 1; i <= 400; ++i) Voters.insert(Voters.end(), {i * 37 % 460 - 30, i * 53 % 440 - 20});
  for (int i = 0; i < 12; ++i) Voters.insert(Voters.end(), {203, -5});
  Voters.insert(Voters.end(), {-20000, 20000, 20000, 20000});
  {
    std::ofstream File(Folder / "voters.csv", std::ios::binary);
    File << "\xEF\xBB\xBFx,y\r\n";
    for (std::size_t k = 0; k < Voters.size(); k += 2) File << Voters[k] << "," << Voters[k + 1] << "\r\n";
  }
  TReferenceCase Case;
  Case.Arguments =
      "--electorate voters.csv --parties 4 --start '10,10;40,40;25,5;30,20' --stop-when-still --rounds 200 --runs 2";
  Case.Seeds = {3, 8}, Case.Parties = 4, Case.Rounds = 200, Case.Runs = 2, Case.Electorate = &Voters;
  Case.Starts = {10, 10, 40, 40, 25, 5, 30, 20};
  Case.Stop = true;
  ExpectRunnerMatchesReference(Case, Folder);
}

}  // namespace
}  // namespace quorvane
