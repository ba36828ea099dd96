// A run whose questions are shared among threads must be the run of one thread, bit for bit: the
// table runs each case on one thread (the engine's plain kernels), then on 2 and 3 threads with
// blocks of several sizes (3 voters, less than a vector and no multiple of any lane width; 509, odd;
// the default), every question shared however few its voters, on every instruction-set path this
// processor offers, with the cache and the pruning each on and off. The memory of results is off, so
// that every count and turn is worked out. A run's record is every log line and, after every round,
// every party's cell and the bits of its Votes, LastVotes and Popularity.
//
// The scheme itself is checked apart from the engine: blocks worked out on any thread must reach the
// ordered pass one after another, each exactly once, whatever the helpers do.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "RecordingListener.h"
#include "model/OrderedBlocks.h"
#include "model/Simulation.h"
#include "model/WorkCrew.h"

namespace quorvane {
namespace {

struct TSharedCase {
  std::string Name;
  int32_t Voters = 0;
  TVoteModel VoteModel = TVoteModel::Probabilistic;
  std::vector<TPartyRule> Rules;
  int Rounds = 4;
};

using enum TPartyRule;

// Both rule mixes under both vote models at each voter count: the climbers ask for trial totals (and,
// with pruning, approximate ones), the aggregator for centroid sums, every rule for the counts.
std::vector<TSharedCase> AllCases() {
  std::vector<TSharedCase> Cases;
  for (const int32_t Voters : {1, 7, 1001, 100003})
    for (const TVoteModel Model : {TVoteModel::Probabilistic, TVoteModel::Nearest})
      for (const bool Mixed : {false, true}) {
        TSharedCase Case;
        Case.Voters = Voters;
        Case.VoteModel = Model;
        Case.Rules = Mixed ? std::vector<TPartyRule>{Climber, Aggregator, Predator, Hunter, Sticker, Climber}
                           : std::vector<TPartyRule>{Climber, Climber, Climber, Climber};
        Case.Name = std::string(Mixed ? "EveryRule" : "Climbers") + (Model == TVoteModel::Nearest ? "Nearest" : "") +
                    std::to_string(Voters) + "Voters";
        Cases.push_back(Case);
      }
  return Cases;
}

// Under the sanitizers, a slice: the odd small counts and one large case with every rule.
std::vector<TSharedCase> CasesOfThisBuild() {
  std::vector<TSharedCase> Cases = AllCases();
#ifdef QUORVANE_EQUALITY_SLICE
  std::vector<TSharedCase> Slice;
  for (TSharedCase& Case : Cases)
    if (Case.Voters == 7 || Case.Voters == 1001 ||
        (Case.Voters == 100003 && Case.Rules.size() > 4 && Case.VoteModel == TVoteModel::Probabilistic)) {
      if (Case.Voters == 100003) Case.Rounds = 2;
      Slice.push_back(Case);
    }
  return Slice;
#else
  return Cases;
#endif
}

class TRoundRecorder : public testing::TRecordingListener {
 public:
  explicit TRoundRecorder(const TModelState& State) : State(State) {}

  void RoundMoved(int RoundNo) override {
    TRecordingListener::RoundMoved(RoundNo);
    std::string Line = "round " + std::to_string(RoundNo) + ":";
    for (int p = 1; p <= State.PartyCount; ++p) {
      const TParty& Party = State.Parties[p];
      char Bits[120];
      std::snprintf(Bits, sizeof Bits, " %d@(%d,%d) %016llx %016llx %016llx", p, Party.X, Party.Y,
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(Party.Votes)),
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(Party.LastVotes)),
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(Party.Popularity)));
      Line.append(Bits);
    }
    Rounds.push_back(Line);
  }

  std::vector<std::string> Rounds;

 private:
  const TModelState& State;
};

struct TRunRecord {
  std::vector<std::string> Log;
  std::vector<std::string> Rounds;
};

TRunRecord RecordRun(const TSharedCase& Case, const TEngineSettings& Engine) {
  TSimulation Simulation(Engine);
  TPopulationSettings Population;
  Population.VoterCount = Case.Voters;
  Population.PartyCount = static_cast<int>(Case.Rules.size());
  Simulation.NewPopulation(Population, 11u);
  TRunSettings Settings;
  Settings.MaxRound = Case.Rounds;
  Settings.VoteModel = Case.VoteModel;
  for (std::size_t p = 0; p < Case.Rules.size(); ++p) Settings.Rules[p + 1] = Case.Rules[p];
  TRoundRecorder Recorder(Simulation.State());
  EXPECT_TRUE(Simulation.Run(Settings, Recorder).Ran);
  return TRunRecord{Recorder.Log, Recorder.Rounds};
}

struct TSharedCell {
  TSharedCase Case;
  TSimdPath Path;
};

void PrintTo(const TSharedCell& Cell, std::ostream* Out) { *Out << Cell.Case.Name << "/" << SimdPathName(Cell.Path); }

class SharedQuestions : public ::testing::TestWithParam<TSharedCell> {};

TEST_P(SharedQuestions, EveryThreadCountAndBlockSizeGivesTheOneThreadRun) {
  const TSharedCell& Cell = GetParam();
  QUORVANE_SKIP_UNLESS_OFFERED(Cell.Path);
  std::printf("[ path     ] %s\n", SimdPathName(Cell.Path));
  std::vector<int32_t> Blocks = {509, DefaultBlockVoters};
  if (Cell.Case.Voters <= 1001) Blocks.insert(Blocks.begin(), 3);
  for (const bool Cache : {true, false})
    for (const bool Prune : {true, false}) {
      TEngineSettings Engine{Cell.Path, Cache, false, DefaultCacheBytes, Prune};
      const TRunRecord Alone = RecordRun(Cell.Case, Engine);
      ASSERT_EQ(Alone.Rounds.size(), static_cast<std::size_t>(Cell.Case.Rounds));
      for (const int Threads : {2, 3})
        for (const int32_t Block : Blocks) {
          Engine.Threads = Threads;
          Engine.BlockVoters = Block;
          Engine.SharedFrom = 0;
          const TRunRecord Shared = RecordRun(Cell.Case, Engine);
          const std::string SetUp = std::string(Cache ? "cache" : "no cache") + (Prune ? ", pruning" : "") + ", " +
                                    std::to_string(Threads) + " threads, blocks of " + std::to_string(Block);
          EXPECT_EQ(Shared.Log, Alone.Log) << SetUp;
          ASSERT_EQ(Shared.Rounds.size(), Alone.Rounds.size()) << SetUp;
          for (std::size_t r = 0; r < Alone.Rounds.size(); ++r)
            ASSERT_EQ(Shared.Rounds[r], Alone.Rounds[r]) << SetUp;
        }
    }
}

std::vector<TSharedCell> Cells() {
  std::vector<TSharedCell> Result;
  for (const TSharedCase& Case : CasesOfThisBuild())
    for (const TSimdPath Path : testing::AllSimdPaths) Result.push_back({Case, Path});
  return Result;
}

INSTANTIATE_TEST_SUITE_P(Table, SharedQuestions, ::testing::ValuesIn(Cells()),
                         [](const ::testing::TestParamInfo<TSharedCell>& Info) {
                           return Info.param.Case.Name + "_" + SimdPathName(Info.param.Path);
                         });

// Blocks reach the ordered pass in order, each once, only after it was worked out and after the
// block before it was added, on the thread that worked it out; with helpers that race for them
// (blocks of uneven cost) and a ring far smaller than the blocks.
TEST(OrderedBlocks, EveryBlockIsAddedOnceInOrderWhereItWasWorkedOut) {
  TWorkCrew Crew(3);
  while (Crew.IdleHelpers() < 3) std::this_thread::yield();
  THugeVector<double> Ring;
  for (const int Blocks : {1, 2, 7, 500}) {
    std::vector<std::atomic<int>> Computed(static_cast<std::size_t>(Blocks));
    std::vector<std::thread::id> WorkedOn(static_cast<std::size_t>(Blocks));
    std::vector<int> Order;
    std::atomic<int> Adding{0};
    std::atomic<int> AddedElsewhere{0}, Overlaps{0};
    std::set<std::thread::id> Adders;
    RunOrderedBlocks(
        &Crew, 3, Blocks, 4, Ring,
        [&](int b, double* Slot) {
          Computed[static_cast<std::size_t>(b)].fetch_add(1);
          WorkedOn[static_cast<std::size_t>(b)] = std::this_thread::get_id();
          volatile double Busy = 0.0;
          for (int i = 0; i < (b % 5) * 2000; ++i) Busy = Busy + 1.0;
          for (int q = 0; q < 4; ++q) Slot[q] = b * 4 + q;
        },
        [&](int b, const double* Slot) {
          if (Adding.fetch_add(1) != 0) Overlaps.fetch_add(1);
          if (WorkedOn[static_cast<std::size_t>(b)] != std::this_thread::get_id()) AddedElsewhere.fetch_add(1);
          Adders.insert(std::this_thread::get_id());
          for (int q = 0; q < 4; ++q) EXPECT_EQ(Slot[q], b * 4 + q) << "block " << b << " read before it was done";
          Order.push_back(b);
          Adding.fetch_sub(1);
        });
    ASSERT_EQ(static_cast<int>(Order.size()), Blocks);
    for (int b = 0; b < Blocks; ++b) {
      EXPECT_EQ(Order[static_cast<std::size_t>(b)], b);
      EXPECT_EQ(Computed[static_cast<std::size_t>(b)].load(), 1) << "block " << b;
    }
    EXPECT_EQ(Overlaps.load(), 0) << "two blocks were added at once";
    EXPECT_EQ(AddedElsewhere.load(), 0) << "a block was added away from the thread that worked it out";
    if (Blocks == 500) std::printf("500 blocks added on %zu threads\n", Adders.size());
  }
}

// Added at the end, every block keeps its own slot, on cache lines no other block's slot touches, and
// the calling thread adds them in order once all are worked out (blocks of uneven cost, so that the
// helpers finish out of order).
TEST(OrderedBlocks, BlocksAddedAtTheEndAreAddedInOrderOnTheCallingThread) {
  TWorkCrew Crew(2);
  while (Crew.IdleHelpers() < 2) std::this_thread::yield();
  THugeVector<double> Ring;
  constexpr int Blocks = 200;
  std::vector<std::atomic<int>> Computed(Blocks);
  std::vector<const double*> Slots(Blocks);
  std::vector<int> Order;
  std::atomic<int> Done{0};
  bool AddedBeforeAllDone = false, AddedElsewhere = false;
  const std::thread::id Caller = std::this_thread::get_id();
  RunOrderedBlocks(
      &Crew, 2, Blocks, 9, Ring,
      [&](int b, double* Slot) {
        Computed[static_cast<std::size_t>(b)].fetch_add(1);
        volatile double Busy = 0.0;
        for (int i = 0; i < (b % 7) * 3000; ++i) Busy = Busy + 1.0;
        for (int q = 0; q < 9; ++q) Slot[q] = b * 9 + q;
        Done.fetch_add(1);
      },
      [&](int b, const double* Slot) {
        if (Done.load() != Blocks) AddedBeforeAllDone = true;
        if (std::this_thread::get_id() != Caller) AddedElsewhere = true;
        for (int q = 0; q < 9; ++q) EXPECT_EQ(Slot[q], b * 9 + q) << "block " << b;
        Slots[static_cast<std::size_t>(b)] = Slot;
        Order.push_back(b);
      },
      TBlockSums::AtEnd);
  ASSERT_EQ(static_cast<int>(Order.size()), Blocks);
  EXPECT_FALSE(AddedBeforeAllDone);
  EXPECT_FALSE(AddedElsewhere) << "a block was added away from the calling thread";
  for (int b = 0; b < Blocks; ++b) {
    EXPECT_EQ(Order[static_cast<std::size_t>(b)], b);
    EXPECT_EQ(Computed[static_cast<std::size_t>(b)].load(), 1) << "block " << b;
    const auto Address = reinterpret_cast<std::uintptr_t>(Slots[static_cast<std::size_t>(b)]);
    EXPECT_EQ(Address % 64, 0u) << "block " << b << "'s slot does not start a cache line";
    if (b > 0) {
      const auto Before = reinterpret_cast<std::uintptr_t>(Slots[static_cast<std::size_t>(b - 1)]);
      EXPECT_GE(Address - Before, (9 * sizeof(double) + 63) / 64 * 64)
          << "blocks " << b - 1 << " and " << b << " share a cache line";
    }
  }
}

// With no helper to spare (no crew, a crew whose helpers are all taken, or a single block) the
// calling thread works the blocks out alone and adds each in order, in either mode.
TEST(OrderedBlocks, BlocksWorkedOutAloneAreAddedInOrderInEitherMode) {
  TWorkCrew Busy(0);  // a crew with no helper of its own and none serving
  THugeVector<double> Ring;
  for (const TBlockSums Sums : {TBlockSums::WhenReady, TBlockSums::AtEnd})
    for (TWorkCrew* Crew : {static_cast<TWorkCrew*>(nullptr), &Busy})
      for (const int Blocks : {1, 5}) {
        std::vector<int> Order;
        RunOrderedBlocks(
            Crew, 2, Blocks, 3, Ring,
            [&](int b, double* Slot) {
              for (int q = 0; q < 3; ++q) Slot[q] = b * 3 + q;
            },
            [&](int b, const double* Slot) {
              for (int q = 0; q < 3; ++q) EXPECT_EQ(Slot[q], b * 3 + q) << "block " << b;
              Order.push_back(b);
            },
            Sums);
        std::vector<int> Expected(static_cast<std::size_t>(Blocks));
        for (int b = 0; b < Blocks; ++b) Expected[static_cast<std::size_t>(b)] = b;
        EXPECT_EQ(Order, Expected) << (Sums == TBlockSums::AtEnd ? "at the end" : "when ready") << ", "
                                   << (Crew ? "a busy crew" : "no crew") << ", " << Blocks << " blocks";
      }
}

// Without an ordered pass the blocks are shared out, each worked out once, and the call returns only
// when all are done.
TEST(OrderedBlocks, BlocksWithoutAnOrderedPassAreEachWorkedOutOnce) {
  TWorkCrew Crew(2);
  while (Crew.IdleHelpers() < 2) std::this_thread::yield();
  THugeVector<double> Ring;
  std::vector<std::atomic<int>> Computed(300);
  RunOrderedBlocks(
      &Crew, 2, 300, 0, Ring, [&](int b, double*) { Computed[static_cast<std::size_t>(b)].fetch_add(1); }, {});
  for (std::size_t b = 0; b < Computed.size(); ++b) EXPECT_EQ(Computed[b].load(), 1) << "block " << b;
}

}  // namespace
}  // namespace quorvane
