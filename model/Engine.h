// The fast engine behind the count and the movement. It answers the two questions that the rules ask
// of the voters, the totals of a count and the trial totals of a turn, and keeps, for the whole life
// of the model, what makes answering them fast: each cell's column of squared utilities (the utility
// cache) and the answers it has already given (the memory of results). Both answers are pure
// functions of the voters, the parties' cells and, for a count, the popularities, so reusing either
// changes no bit of any result. The columns' pools are mapped once and kept (PagePool.h).
//
// With pruning (the default), a turn's decision is worked out rather than all its totals: approximate
// trial totals in single precision with a rigorous error bound (ApproxKernels.h) rule out every cell
// that is certainly beaten, and only the cells left, if more than one, are counted exactly; the
// movement rule's scan over their exact totals is then the full scan's decision (see BestTrial).
//
// Settings choose the instruction set and switch the cache, the memory of results and the pruning
// on or off; every combination gives the same results, which the tests check. Every question first
// checks the numbers in play and binds the engine to the state's voters, dropping everything kept for
// other voters; a run binds it once, at its start, for its whole length, since nothing can change the
// voters inside a run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "FixedMemo.h"
#include "NearestKernels.h"
#include "ResearchSummary.h"
#include "ModelSettings.h"
#include "ModelState.h"
#include "SimdPath.h"
#include "TrialCells.h"
#include "UtilityCache.h"
#include "VoterBins.h"
#include "VoterPoints.h"
#include "WorkCrew.h"

namespace quorvane {

struct TUtilityCell;

// Voters per block of a question shared among threads (OrderedBlocks.h): small enough that a block's
// values stay in the processor's caches until they are added, large enough that handing a block out
// costs nothing next to working it out.
inline constexpr int32_t DefaultBlockVoters = 4096;
// The fewest voters (or places) whose questions are shared among threads: below it, waking a helper
// costs about what the helper saves. Measured on a quiet 2-core machine, alone and shared in turn
// (README, Performance), a turn's 9 exact trial totals shared took 0.99 times as long as alone at
// 5,000 voters, 0.89 - 0.97 at 10,000, 0.78 - 0.81 at 20,000 and 0.75 - 0.79 at 50,000 and 100,000.
inline constexpr int32_t DefaultSharedFrom = 20000;
// The most voters per block a setting may ask for.
inline constexpr int32_t MaxBlockVoters = int32_t{1} << 20;

struct TEngineSettings {
  TSimdPath Path = WidestSimdPath();
  bool CacheUtilities = true;   // keep each cell's column of squared utilities across turns and rounds
  bool RememberResults = true;  // answer a count or a turn seen before from memory
  std::size_t CacheBytes = DefaultCacheBytes;  // the most memory the cache's columns may take
  bool PruneTurns = true;  // decide a turn from approximate totals, counting exactly only close cells
  std::size_t ApproxCacheBytes = DefaultCacheBytes / 2;  // the same for the single-precision columns
  // The longest exact column kept: for more voters than this holds (1 MiB: 131,072 voters) the counts
  // work their columns out afresh, a stretch of voters at a time, which costs no more than reading a
  // column of that size back from memory (measured in bench/, EngineDefaults) and keeps none of them.
  std::size_t LongestExactColumn = std::size_t{1} << 20;
  // Threads one question over many voters may use, the asking one included: the voters are cut into
  // blocks of BlockVoters, worked out on any thread and added in voter order on the asking one, so
  // no result depends on Threads, BlockVoters or SharedFrom (the fewest voters that are shared).
  int Threads = 1;
  int32_t BlockVoters = DefaultBlockVoters;  // 1 .. MaxBlockVoters
  int32_t SharedFrom = DefaultSharedFrom;

  // One budget for both caches, as a front end offers it: the exact columns may take Bytes, the
  // single-precision columns half as much again (the same number of columns at half the width).
  void SetCacheBudget(std::size_t Bytes) {
    CacheBytes = Bytes;
    ApproxCacheBytes = Bytes / 2;
  }
};

struct TEngineStats {
  uint64_t TurnsCounted = 0;  // trial totals worked out
  uint64_t TurnsRemembered = 0;
  uint64_t CountsCounted = 0;  // count totals worked out
  uint64_t CountsRemembered = 0;
  uint64_t TurnsDecidedApprox = 0;  // turns worked out with pruning whose decision needed no exact count
  uint64_t TurnsRecounted = 0;      // turns worked out with pruning whose remaining cells were counted
  uint64_t ExactTrialCells = 0;     // trial cells counted exactly, in every turn worked out
};

// A count's totals, entry i for party i = 1 .. PartyCount as the count numbers them (entry 0 unused).
using TCountTotals = std::array<double, MaxParties + 1>;

// A turn's trial totals, entry k for the trial cell k of the list that was asked for.
using TTrialTotals = std::array<double, MaxTrials>;

// An aggregator's sums over the voters in voter order, with every party on its cell: the mover's share
// w of each voter's vote, and w times the voter's pixel column and row.
struct TCentroidSums {
  double Weight = 0.0;
  double X = 0.0;
  double Y = 0.0;
};

// What a count's totals depend on besides the voters: every party's popularity (its bits) and cell,
// and the number of parties in play. Bytes only, so the key has no padding and compares byte for byte.
struct TCountKey {
  std::array<std::array<uint8_t, 8>, MaxParties> Popularity{};  // entry i - 1 for party i
  std::array<TCellPosition, MaxParties> Cells{};                // entry i - 1 for party i
  uint8_t PartyCount = 0;
  uint8_t VoteModel = 0;  // TVoteModel
};

// Which answer a turn's key asks for: a climber's trial totals (or decision) or an aggregator's
// centroid, under each vote model. Part of the key, so that no answer is ever taken for another.
enum class TTurnQuestion : uint8_t { ClimbProbabilistic, ClimbNearest, CentroidProbabilistic, CentroidNearest };

// What a turn's trial totals depend on besides the voters: the mover, every party's cell, the number
// of parties in play and the trial cells asked for, in their order.
struct TTrialKey {
  uint8_t Question = 0;  // TTurnQuestion
  uint8_t Mover = 0;
  uint8_t PartyCount = 0;
  std::array<TCellPosition, MaxParties> Cells{};  // entry i - 1 for party i
  uint8_t TrialCount = 0;
  std::array<TCellPosition, MaxTrials> Trials{};
};

class TEngine {
 public:
  TEngineSettings Settings;
  TEngineStats Stats;

  // Steps 1 and 2 of the count for the parties where they stand: every voter's shares (by popularity,
  // under the probabilistic model), summed per party in voter order.
  TCountTotals CountTotals(const TModelState& State, TVoteModel VoteModel = TVoteModel::Probabilistic);

  // The trial count of party p on each cell of Trials, every party weighted alike and every other party
  // on its own cell. A p that is not a party in play gets 0 on every cell.
  TTrialTotals TrialTotals(const TModelState& State, int p, const TTrialCellList& Trials,
                           TVoteModel VoteModel = TVoteModel::Probabilistic);

  // An aggregator's sums for party p, every party on its cell (a p not in play gets zeros).
  TCentroidSums CentroidSums(const TModelState& State, int p, TVoteModel VoteModel);

  // The voters' mean distance and mean squared distance to the nearest party where the parties stand:
  // NearestDistances of ResearchSummary.h, the same bits, on the engine's vector path (a run's
  // summary asks it after every round that moved a party).
  std::optional<TNearestDistances> NearestDistances(const TModelState& State);

  // The movement rule's choice for party p among Trials (in scan order, the own cell at entry Own, or
  // Own = -1 when it is not in the list): what ChooseTrial gives on the trial totals of every cell.
  // With pruning, every cell whose approximate total's upper bound stays below the highest lower bound
  // is strictly worse than that cell and is left out; one cell left is the answer, otherwise the cells
  // left are counted exactly and the rule's scan runs over them.
  // Pruning serves the probabilistic model only, where its bound holds; nearest-party trial totals are
  // exact comparisons and cheap, and are always counted in full.
  int BestTrial(const TModelState& State, int p, const TTrialCellList& Trials, int Own,
                TVoteModel VoteModel = TVoteModel::Probabilistic);

  // Binds the engine to the voters of a run for the run's length, checking them once as it starts
  // rather than at every question.
  class TRunBinding {
   public:
    TRunBinding(TEngine& Engine, const TModelState& State);
    ~TRunBinding();
    TRunBinding(const TRunBinding&) = delete;
    TRunBinding& operator=(const TRunBinding&) = delete;

   private:
    TEngine& Engine;
    bool WasBound;
  };

  // Whether work over Items voters would be shared among threads now (Items at least SharedFrom, and
  // a helper to spare); and the sharing: Work(true) on this thread and Work(false) on each helper
  // that joins, returning when all have returned. The population's set-up shares its draws this way.
  bool CanShare(int32_t Items);
  void RunTeam(int32_t Items, const std::function<void(bool)>& Work);

  // Shares the questions with Crew's helpers (a sweep's crew, which the engine must not outlive in
  // use) rather than with a crew of the engine's own of Settings.Threads - 1 threads, made when first
  // needed; null goes back to the engine's own.
  void ShareCrew(TWorkCrew* Crew) { SharedCrew = Crew; }

  const TUtilityCache& Utilities() const { return Cache; }
  const TApproxUtilityCache& ApproxUtilities() const { return ApproxCache; }

  // The approximate trial totals of party p on each cell of Trials and their relative error bound,
  // or false when the turn cannot be pruned (p not in play, no voters, voters beyond the bound's
  // reach, cells outside the cache's range). For BestTrial and for the tests of the bound.
  bool ApproxTrialTotals(const TModelState& State, int p, const TTrialCellList& Trials, TTrialTotals& Totals,
                         double& Bound);

 private:
  // Checks the numbers in play and binds the cache to State's voters, forgetting every result kept
  // for other voters. Within a run the voters were bound as it started.
  void TakeUp(const TModelState& State);

  TSimdPath Path() const { return UsableSimdPath(Settings.Path); }
  TUtilityCache* CacheInUse() { return Settings.CacheUtilities ? &Cache : nullptr; }
  TApproxUtilityCache* ApproxCacheInUse() { return Settings.CacheUtilities ? &ApproxCache : nullptr; }

  // The nearest-party answers worked out, from the voters' pixels that the cache holds.
  TNearestVoters NearestVoters(const TModelState& State) const;
  TCountTotals WorkOutNearestCount(const TModelState& State);
  TTrialTotals WorkOutNearestTrials(const TModelState& State, int p, const TTrialCellList& Trials);
  TCentroidSums WorkOutCentroid(const TModelState& State, int p, TVoteModel VoteModel);
  // The voters of a nearest-party turn that the mover may win on one of Trials (TVoterBins), as
  // compact columns in voter order; all of them when the voters are far or no other party stands.
  TNearestVoters MaybeWonVoters(const TModelState& State, const TNearestPoints& Others,
                                const TNearestPoints& Trials);

  // The crew that may share a question over VoterCount voters and the helpers it may take, or null
  // when the question is the asking thread's alone.
  TWorkCrew* CrewFor(int32_t VoterCount, int& MaxHelpers);
  // The same, idle or not.
  TWorkCrew* CrewOf(int32_t VoterCount, int& MaxHelpers);
  // The filling of cache columns shared out by Crew.
  TColumnSplit ColumnSplit(TWorkCrew* Crew, int MaxHelpers);
  // Totals[0 .. Quantities - 1] of a question over every voter, shared by Crew: the columns of Cells
  // as the single-threaded kernels read them, Values(Columns, Length, First, Out, Stride) writing the
  // values of the voters First .. First + Length - 1 (from 0), then the ordered pass.
  template <class TValues>
  void SharedTotals(TWorkCrew* Crew, int MaxHelpers, const TModelState& State, const TUtilityCell* Cells,
                    int CellCount, int Quantities, double* Totals, TValues&& Values);
  TCountTotals WorkOutCount(const TModelState& State);
  TTrialTotals WorkOutTrials(const TModelState& State, int p, const TTrialCellList& Trials);

  // A turn's decision worked out: pruned by the approximate totals, then the exact count of the rest.
  int DecideTrial(const TModelState& State, int p, const TTrialCellList& Trials, int Own);

  // The index of a turn's decision in its trial list, as the memory of decisions keeps it.
  struct TDecision {
    int8_t Chosen = -1;
  };

  TUtilityCache Cache;
  TVoterPoints Points;               // the voters' places, which the single-precision columns are of
  TApproxUtilityCache ApproxCache;
  TFixedMemo<TTrialKey, TTrialTotals, 4096> Turns;
  TFixedMemo<TTrialKey, TDecision, 4096> Decisions;
  TFixedMemo<TCountKey, TCountTotals, 1024> Counts;
  TFixedMemo<TTrialKey, TCentroidSums, 1024> Centroids;
  bool BoundForRun = false;
  bool VotersInReach = false;  // every voter in play within ApproxVoterReach of the origin
  bool VotersNear = false;     // every voter in play within NearestVoterReach of the origin
  TVoterBins Bins;             // the voters by block of the plane, made at the first nearest-party turn
  bool BinsStale = true;       // the voters changed since Bins was made
  THugeVector<int32_t> Won;    // scratch of MaybeWonVoters
  THugeVector<double> WonX, WonY;
  TWorkCrew* SharedCrew = nullptr;
  std::shared_ptr<TWorkCrew> OwnCrew;
  int OwnCrewHelpers = 0;
  THugeVector<double> Ring;  // the slots of a shared question's blocks
};

}  // namespace quorvane
