// Cancelling a sweep through the object handed to it: no further item reaches the writer once it
// is cancelled, from the writer's own thread or before the start, and the sweep never installs a
// signal handler in the process that runs it. The runner program's handlers feed the same object.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "experiment/SweepRunner.h"
#include "experiment/TableCsv.h"
#include "runner/Interrupt.h"

namespace quorvane {
namespace {

// The handlers of the signals a terminal or a scheduler sends.
std::vector<void (*)(int)> Handlers() {
  std::vector<void (*)(int)> Found;
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Current {};
    sigaction(Signal, nullptr, &Current);
    Found.push_back(Current.sa_handler);
  }
  return Found;
}

class SweepCancellation : public ::testing::Test {
 protected:
  SweepCancellation()
      : Sweep(TSweepAxes{{1, 2, 3, 4, 5, 6, 7, 8}, {TDistribution::Unimodal}, {10000}, {2}, {20}, {TPopularity::Constant}}) {
    Settings.Threads = 2;
    Plan.Sweep = &Sweep;
    Plan.Settings = &Settings;
    Plan.Range = {0, Sweep.Size()};
    Plan.Wants.Log = true;
  }

  // Runs the sweep; the sink counts the items and cancels after CancelAfter of them.
  TSweepEnd Run(std::size_t CancelAfter) {
    std::string Error;
    return RunSweep(
        Plan, Cancellation,
        [&](const TItemOutput& Output, std::string&) {
          Logs.push_back(Output.Log);
          if (Logs.size() == CancelAfter) Cancellation.Cancel();
          return true;
        },
        Error);
  }

  TSweep Sweep;
  TExperimentSettings Settings;
  TSweepPlan Plan;
  TCancellation Cancellation;
  std::vector<std::string> Logs;
};

TEST_F(SweepCancellation, NoItemReachesTheWriterAfterTheCancel) {
  const auto Before = Handlers();
  EXPECT_EQ(Run(3), TSweepEnd::Cancelled);
  ASSERT_EQ(Logs.size(), 3u);
  for (const std::string& Log : Logs) EXPECT_TRUE(Log.ends_with("Normal End of Job\n")) << "whole items only";
  EXPECT_EQ(Cancellation.Signal(), 0);
  EXPECT_EQ(Handlers(), Before) << "the sweep installs no signal handler";
}

TEST_F(SweepCancellation, ACancelBeforeTheStartWritesNothing) {
  Cancellation.Cancel();
  EXPECT_EQ(Run(0), TSweepEnd::Cancelled);
  EXPECT_TRUE(Logs.empty());
}

TEST_F(SweepCancellation, AnUncancelledSweepWritesEveryItem) {
  EXPECT_EQ(Run(0), TSweepEnd::Done);
  ASSERT_EQ(Logs.size(), 8u);
  EXPECT_EQ(std::set<std::string>(Logs.begin(), Logs.end()).size(), 8u) << "eight different seeds";
}

// An item holding more than the bound hands its log and rows over in pieces as soon as it is the
// next to be written: what is put out is the same, piece by piece, whatever the threads, whether
// the workers turn the rows into text or not, and the runs are counted as they finish.
TEST(SweepPieces, AnItemInPiecesGivesTheSameRowsWhateverTheThreads) {
  const TSweep Sweep(TSweepAxes{{1, 2, 3, 4, 5}, {TDistribution::Unimodal}, {10000}, {2}, {20},
                                {TPopularity::Constant, TPopularity::VotesDependent}});
  struct TResult {
    std::string Log;
    TTableRows Rows;
    std::string Csv, Summary, PartySummary;
    std::size_t Calls = 0;
    uint64_t RunsCounted = 0;
  };
  const auto Run = [&](int Threads, std::size_t PieceBytes, bool AsText) {
    TExperimentSettings Settings;
    Settings.Runs = 3;
    Settings.Threads = Threads;
    TSweepPlan Plan;
    Plan.Sweep = &Sweep;
    Plan.Settings = &Settings;
    Plan.Range = {0, Sweep.Size()};
    Plan.Wants = {true, true, true, true};
    Plan.RowsAsText = AsText;
    Plan.PieceBytes = PieceBytes;
    std::atomic<uint64_t> Finished{0};
    Plan.RunsFinished = &Finished;
    TCancellation Cancellation;
    TResult Result;
    std::string Error;
    EXPECT_EQ(RunSweep(
                  Plan, Cancellation,
                  [&](const TItemOutput& Output, std::string&) {
                    ++Result.Calls;
                    Result.Log += Output.Log;
                    TTableRows Copy = Output.Rows;
                    Result.Rows.Take(Copy);
                    Result.Csv += Output.Csv;
                    Result.Summary += Output.Summary;
                    Result.PartySummary += Output.PartySummary;
                    return true;
                  },
                  Error),
              TSweepEnd::Done);
    Result.RunsCounted = Finished.load();
    return Result;
  };
  const TResult Whole = Run(1, std::size_t{1} << 30, false);
  EXPECT_EQ(Whole.Calls, 10u);
  EXPECT_EQ(Whole.RunsCounted, 30u);
  EXPECT_EQ(Whole.Rows.Rounds.size(), 5u * 2 * 3 * 20 * 2) << "items x popularity x runs x rounds x parties";
  EXPECT_EQ(Whole.Rows.Summaries.size(), 30u);
  EXPECT_EQ(Whole.Rows.PartyRows.size(), 60u);
  EXPECT_TRUE(Whole.Csv.empty() && Whole.Summary.empty() && Whole.PartySummary.empty());
  std::string Csv, Summary, PartySummary;
  AppendCsv(Csv, Whole.Rows.Rounds);
  AppendCsv(Summary, Whole.Rows.Summaries);
  AppendCsv(PartySummary, Whole.Rows.PartyRows);
  for (const bool AsText : {false, true}) {
    const TResult Pieces = Run(3, 1, AsText);
    EXPECT_GT(Pieces.Calls, 10u) << "the items were handed over in pieces";
    EXPECT_EQ(Pieces.RunsCounted, 30u);
    EXPECT_EQ(Pieces.Log, Whole.Log);
    if (AsText) {
      EXPECT_TRUE(Pieces.Rows.Empty());
      EXPECT_EQ(Pieces.Csv, Csv);
      EXPECT_EQ(Pieces.Summary, Summary);
      EXPECT_EQ(Pieces.PartySummary, PartySummary);
    } else {
      EXPECT_TRUE(Pieces.Rows.Rounds == Whole.Rows.Rounds);
      EXPECT_TRUE(Pieces.Rows.Summaries == Whole.Rows.Summaries);
      EXPECT_TRUE(Pieces.Rows.PartyRows == Whole.Rows.PartyRows);
      EXPECT_TRUE(Pieces.Csv.empty());
    }
  }
}

// Settings out of range, which only a caller other than the command line can give, stop the sweep
// with the model's message; nothing of the faulty item reaches the sink.
TEST(SweepPieces, SettingsOutOfRangeStopTheSweepWithTheModelsMessage) {
  using enum TDistribution;
  using enum TPopularity;
  for (const auto& [Axes, Message] : std::vector<std::pair<TSweepAxes, std::string>>{
           {{{1, 2}, {Unimodal}, {100}, {11}, {5}, {Constant}}, "parties 11 is outside 1 .. 10"},
           {{{1}, {Unimodal}, {100}, {2}, {0}, {Constant}}, "rounds 0 is outside 1 .. 1000000"},
           {{{1}, {Unimodal}, {0}, {2}, {5}, {Constant}, true},
            "the distribution is a file, but no electorate was given"},
           // The item's vote model reaches the run's settings, which the model checks.
           {{{1}, {Unimodal}, {100}, {2}, {5}, {VotesDependent}, false, {TRuleSet{}}, {TVoteModel::Nearest}},
            "popularity by votes is defined for the probabilistic vote model only, not with nearest-party voting"}}) {
    SCOPED_TRACE(Message);
    const TSweep Sweep(Axes);
    TExperimentSettings Settings;
    Settings.Threads = 2;
    TSweepPlan Plan;
    Plan.Sweep = &Sweep;
    Plan.Settings = &Settings;
    Plan.Range = {0, Sweep.Size()};
    Plan.Wants.Log = true;
    TCancellation Cancellation;
    std::string Error;
    std::size_t Items = 0;
    EXPECT_EQ(RunSweep(
                  Plan, Cancellation,
                  [&](const TItemOutput&, std::string&) {
                    ++Items;
                    return true;
                  },
                  Error),
              TSweepEnd::Failed);
    EXPECT_EQ(Error, Message);
    EXPECT_EQ(Items, 0u);
  }
}

TEST(CancelOnInterrupts, TheSignalsCancelWhileItLivesAndTheOldHandlersReturnAfter) {
  const auto Before = Handlers();
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    TCancellation Cancellation;
    {
      const TCancelOnInterrupts Interrupts(Cancellation);
      EXPECT_NE(Handlers(), Before);
      EXPECT_FALSE(Cancellation.Cancelled());
      ASSERT_EQ(std::raise(Signal), 0);
      EXPECT_TRUE(Cancellation.Cancelled()) << Signal;
      EXPECT_EQ(Cancellation.Signal(), Signal);
    }
    EXPECT_EQ(Handlers(), Before) << Signal;
  }
}

}  // namespace
}  // namespace quorvane
