// Both questions are answered the same way: the key of the question, then the memory of results, then
// the kernels over the voters' columns. The key holds every input of the answer except the voters, and
// the voters are tied to the memory through the cache's binding, which forgets every answer when they
// change. Taking the voters up compares the voters themselves rather than trusting a reset counter, so
// that voters placed or moved by hand (as tests do) are caught as surely as a new population.
//
// A turn's trial counts run voter by voter with all trial cells side by side: the other parties stand
// still during a turn, so their squared utilities are read once per voter and shared by all trial
// cells, and with the cache they come from its per-cell columns, so the only division left per voter
// and trial cell is the share's. Each voter's UtilitySum is still summed over the parties in index
// order and each total over the voters in voter order, so the results are exactly those of counting
// every trial cell on its own, and of counting any subset of the trial cells.
//
// With pruning, a turn's decision rather than its totals is what is remembered and worked out. The
// approximate pass reads single-precision columns of every party's cell and every trial cell; the
// exact columns are asked for only by the counts (the parties' cells) and by the trial cells left
// after pruning, so the exact cache holds only those.
#include "Engine.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>

#include "ApproxKernels.h"
#include "NearestKernels.h"
#include "OrderedBlocks.h"
#include "ShareKernels.h"
#include "VoterColumns.h"

namespace quorvane {

namespace {

// The cell of party i as the count reads it: through the party's Id.
const TParty& CountedParty(const TModelState& State, int i) { return State.Parties[State.Parties[i].Id]; }

// A party's cell as a key holds it, or nothing when it does not fit 8 bits (such a question is then
// simply worked out).
std::optional<TCellPosition> KeyCell(const TParty& Party) {
  if (Party.X < 0 || Party.X > 255 || Party.Y < 0 || Party.Y > 255) return std::nullopt;
  return TCellPosition{static_cast<uint8_t>(Party.X), static_cast<uint8_t>(Party.Y)};
}

std::optional<TCountKey> CountKeyOf(const TModelState& State, TVoteModel VoteModel) {
  TCountKey Key;
  Key.PartyCount = State.PartyCount;
  Key.VoteModel = static_cast<uint8_t>(VoteModel);
  for (int i = 1; i <= State.PartyCount; ++i) {
    const std::optional<TCellPosition> Cell = KeyCell(CountedParty(State, i));
    if (!Cell) return std::nullopt;
    Key.Cells[i - 1] = *Cell;
    Key.Popularity[i - 1] = std::bit_cast<std::array<uint8_t, 8>>(State.Parties[i].Popularity);
  }
  return Key;
}

std::optional<TTrialKey> TrialKeyOf(const TModelState& State, int p, const TTrialCellList& Trials,
                                    TTurnQuestion Question) {
  if (p < 1 || p > State.PartyCount) return std::nullopt;
  TTrialKey Key;
  Key.Question = static_cast<uint8_t>(Question);
  Key.Mover = static_cast<uint8_t>(p);
  Key.PartyCount = State.PartyCount;
  for (int i = 1; i <= State.PartyCount; ++i) {
    const std::optional<TCellPosition> Cell = KeyCell(i == p ? State.Parties[p] : CountedParty(State, i));
    if (!Cell) return std::nullopt;
    Key.Cells[i - 1] = *Cell;
  }
  Key.TrialCount = static_cast<uint8_t>(Trials.Count);
  std::copy_n(Trials.Cells.begin(), Trials.Count, Key.Trials.begin());
  return Key;
}

// The one way a question is answered: from memory when a key is given and known, otherwise worked out,
// counted, and stored under the key if there is one.
template <class TKey, class TValue, int Capacity, class TWork>
TValue Answer(TFixedMemo<TKey, TValue, Capacity>& Memory, const std::optional<TKey>& Key, uint64_t& Remembered,
              uint64_t& Counted, TWork&& Work) {
  if (Key)
    if (const TValue* Known = Memory.Find(*Key)) {
      ++Remembered;
      return *Known;
    }
  const TValue Value = Work();
  ++Counted;
  if (Key) Memory.Store(*Key, Value);
  return Value;
}

// The cells whose columns a trial count of party p reads: the other parties in index order, then the
// trial cells. Returns their number.
int TrialCountCells(const TModelState& State, int p, const TTrialCellList& Trials, TUtilityCell* Cells) {
  int CellCount = 0;
  for (int i = 1; i <= State.PartyCount; ++i) {
    if (i == p) continue;
    const TParty& Party = CountedParty(State, i);
    Cells[CellCount++] = TUtilityCell{Party.X, Party.Y};
  }
  for (int k = 0; k < Trials.Count; ++k) Cells[CellCount++] = TUtilityCell{Trials.Cells[k].Column, Trials.Cells[k].Row};
  return CellCount;
}

// Under the probabilistic model, the columns of a turn of party p: the parties before and after it,
// then its trial cells, as WorkOutTrials lays them out for the share kernels.
TTrialColumns TurnColumns(const double* const* Column, int p, int PartyCount, int TrialCount) {
  TTrialColumns Columns;
  Columns.BeforeCount = p - 1;
  Columns.AfterCount = PartyCount - p;
  Columns.OwnCount = TrialCount;
  std::copy_n(Column, Columns.BeforeCount, Columns.Before);
  std::copy_n(Column + Columns.BeforeCount, Columns.AfterCount, Columns.After);
  std::copy_n(Column + PartyCount - 1, TrialCount, Columns.Own);
  return Columns;
}

// The points of every party but party p (of every party, for p = 0), in index order, as a count
// reads their cells.
TNearestPoints OtherPoints(const TModelState& State, int p) {
  TNearestPoints Others;
  for (int i = 1; i <= State.PartyCount; ++i)
    if (i != p) Others.Add(CountedParty(State, i).X, CountedParty(State, i).Y);
  return Others;
}


}  // namespace

TWorkCrew* TEngine::CrewOf(int32_t VoterCount, int& MaxHelpers) {
  MaxHelpers = Settings.Threads - 1;
  if (MaxHelpers <= 0 || VoterCount <= 0 || VoterCount < Settings.SharedFrom) return nullptr;
  if (SharedCrew) return SharedCrew;
  if (!OwnCrew || OwnCrewHelpers != MaxHelpers) {
    OwnCrew.reset();
    OwnCrew = std::make_shared<TWorkCrew>(MaxHelpers);
    OwnCrewHelpers = MaxHelpers;
  }
  return OwnCrew.get();
}

TWorkCrew* TEngine::CrewFor(int32_t VoterCount, int& MaxHelpers) {
  TWorkCrew* Crew = CrewOf(VoterCount, MaxHelpers);
  return Crew && Crew->IdleHelpers() > 0 ? Crew : nullptr;
}

bool TEngine::CanShare(int32_t Items) {
  int MaxHelpers = 0;
  return CrewFor(Items, MaxHelpers) != nullptr;
}

void TEngine::RunTeam(int32_t Items, const std::function<void(bool)>& Work) {
  int MaxHelpers = 0;
  TWorkCrew* Crew = CrewOf(Items, MaxHelpers);
  if (!Crew) return Work(true);
  Crew->Run(MaxHelpers, [&] { Work(true); }, [&] { Work(false); });
}

TColumnSplit TEngine::ColumnSplit(TWorkCrew* Crew, int MaxHelpers) {
  const int32_t Piece = std::clamp(Settings.BlockVoters, int32_t{1}, MaxBlockVoters);
  return [this, Crew, MaxHelpers, Piece](int32_t Count, int32_t Unit,
                                         const std::function<void(int32_t, int32_t)>& Part) {
    const int32_t Range = (Piece + Unit - 1) / Unit * Unit;
    const int Ranges = static_cast<int>((int64_t{Count} + Range - 1) / Range);
    RunOrderedBlocks(
        Crew, MaxHelpers, Ranges, 0, Ring,
        [&](int r, double*) {
          const int32_t From = r * Range;
          Part(From, std::min(Count, From + Range));
        },
        {});
  };
}

template <class TValues>
void TEngine::SharedTotals(TWorkCrew* Crew, int MaxHelpers, const TModelState& State, const TUtilityCell* Cells,
                           int CellCount, int Quantities, double* Totals, TValues&& Values) {
  const TSimdPath UsedPath = Path();
  const TColumnSplit Split = ColumnSplit(Crew, MaxHelpers);
  const double* Cached[MaxColumns] = {};
  const bool Kept = CachedColumns(UsedPath, CacheInUse(), Cells, CellCount, Cached, &Split);
  const int32_t Count = State.VoterCount;
  const int32_t Block = std::clamp(Settings.BlockVoters, int32_t{1}, MaxBlockVoters);
  const int Blocks = static_cast<int>((int64_t{Count} + Block - 1) / Block);
  // A block's values start at the whole vector its first voter lies in, so that the kernels read the
  // columns where the single-threaded ones do; the slot holds that much more.
  const std::size_t Stride = static_cast<std::size_t>(RoundUpToLanes(Block)) + 2 * KernelLanes;
  const auto Bounds = [&](int b, int32_t& First, int32_t& Last, int32_t& Start) {
    First = b * Block;
    Last = std::min(Count, First + Block);
    Start = First - First % KernelLanes;
  };
  RunOrderedBlocks(
      Crew, MaxHelpers, Blocks, Stride * static_cast<std::size_t>(Quantities), Ring,
      [&](int b, double* Slot) {
        int32_t First = 0, Last = 0, Start = 0;
        Bounds(b, First, Last, Start);
        ForEachStretchOfRange<double>(State, UsedPath, Kept ? Cached : nullptr, Cells, CellCount, Start, Last,
                                      [&](const double* const* Columns, int Length, int32_t StretchFirst) {
                                        Values(Columns, Length, StretchFirst, Slot + (StretchFirst - Start), Stride);
                                      });
      },
      [&](int b, const double* Slot) {
        int32_t First = 0, Last = 0, Start = 0;
        Bounds(b, First, Last, Start);
        AddValuesInOrder(UsedPath, Slot + (First - Start), Stride, Quantities, Last - First, Totals);
      });
}

TCountTotals TEngine::WorkOutCount(const TModelState& State) {
  TCountTotals Totals{};
  const int PartyCount = State.PartyCount;
  TUtilityCell Cells[MaxColumns];
  std::array<double, MaxParties> Popularity{};
  for (int i = 1; i <= PartyCount; ++i) {
    const TParty& Party = CountedParty(State, i);
    Cells[i - 1] = TUtilityCell{Party.X, Party.Y};
    Popularity[i - 1] = State.Parties[i].Popularity;
  }
  const TSimdPath UsedPath = Path();
  int MaxHelpers = 0;
  if (TWorkCrew* Crew = CrewFor(State.VoterCount, MaxHelpers)) {
    SharedTotals(Crew, MaxHelpers, State, Cells, PartyCount, PartyCount, &Totals[1],
                 [&](const double* const* Columns, int Length, int32_t, double* Out, std::size_t Stride) {
                   CountShareValues(UsedPath, Columns, Popularity.data(), PartyCount, Length, Out, Stride);
                 });
    return Totals;
  }
  ForEachVoterStretch<double>(State, UsedPath, CacheInUse(), Cells, PartyCount,
                              [&](const double* const* Columns, int Length) {
                                AccumulateCountShares(UsedPath, Columns, Popularity.data(), PartyCount, Length,
                                                      &Totals[1]);
                              });
  return Totals;
}

TTrialTotals TEngine::WorkOutTrials(const TModelState& State, int p, const TTrialCellList& Trials) {
  TTrialTotals Totals{};
  const int PartyCount = State.PartyCount;
  if (p < 1 || p > PartyCount || Trials.Count == 0) return Totals;

  TUtilityCell Cells[MaxColumns];
  const int CellCount = TrialCountCells(State, p, Trials, Cells);
  const TSimdPath UsedPath = Path();
  int MaxHelpers = 0;
  if (TWorkCrew* Crew = CrewFor(State.VoterCount, MaxHelpers)) {
    SharedTotals(Crew, MaxHelpers, State, Cells, CellCount, Trials.Count, Totals.data(),
                 [&](const double* const* Column, int Length, int32_t, double* Out, std::size_t Stride) {
                   TrialShareValues(UsedPath, TurnColumns(Column, p, PartyCount, Trials.Count), Length, Out, Stride);
                 });
    return Totals;
  }
  ForEachVoterStretch<double>(State, UsedPath, CacheInUse(), Cells, CellCount,
                              [&](const double* const* Column, int Length) {
                                AccumulateTrialShares(UsedPath, TurnColumns(Column, p, PartyCount, Trials.Count),
                                                      Length, Totals.data());
                              });
  return Totals;
}

TNearestVoters TEngine::NearestVoters(const TModelState& State) const {
  return TNearestVoters{Cache.VoterXs(), Cache.VoterYs(), State.VoterCount, !VotersNear, &State};
}

TCountTotals TEngine::WorkOutNearestCount(const TModelState& State) {
  TCountTotals Totals{};
  if (State.VoterCount > 0) AccumulateNearestCount(Path(), NearestVoters(State), OtherPoints(State, 0), &Totals[1]);
  return Totals;
}

TNearestVoters TEngine::MaybeWonVoters(const TModelState& State, const TNearestPoints& Others,
                                       const TNearestPoints& Trials) {
  const TNearestVoters All = NearestVoters(State);
  if (All.Far || Others.Count == 0) return All;
  if (BinsStale) {
    Bins.Build(State);
    BinsStale = false;
  }
  Won.clear();
  Bins.MaybeWon(Others, Trials, Won);
  const int32_t Count = static_cast<int32_t>(Won.size());
  if (Count == State.VoterCount) return All;
  const std::size_t Length = static_cast<std::size_t>(RoundUpToLanes(Count));
  WonX.assign(Length, 0.0);
  WonY.assign(Length, 0.0);
  for (int32_t k = 0; k < Count; ++k) {
    WonX[static_cast<std::size_t>(k)] = All.X[Won[static_cast<std::size_t>(k)]];
    WonY[static_cast<std::size_t>(k)] = All.Y[Won[static_cast<std::size_t>(k)]];
  }
  return TNearestVoters{WonX.data(), WonY.data(), Count, false, &State};
}

TTrialTotals TEngine::WorkOutNearestTrials(const TModelState& State, int p, const TTrialCellList& Trials) {
  TTrialTotals Totals{};
  if (p < 1 || p > State.PartyCount || Trials.Count == 0 || State.VoterCount == 0) return Totals;
  TNearestPoints Cells;
  for (int k = 0; k < Trials.Count; ++k) Cells.Add(Trials.Cells[k].Column, Trials.Cells[k].Row);
  const TNearestPoints Others = OtherPoints(State, p);
  AccumulateNearestTrials(Path(), MaybeWonVoters(State, Others, Cells), Others, Cells, Totals.data());
  return Totals;
}

TCentroidSums TEngine::WorkOutCentroid(const TModelState& State, int p, TVoteModel VoteModel) {
  std::array<double, 3> Sums{};
  if (p < 1 || p > State.PartyCount || State.VoterCount == 0) return {};
  const TParty& Mover = State.Parties[p];
  if (VoteModel == TVoteModel::Nearest) {
    TNearestPoints Own;
    Own.Add(Mover.X, Mover.Y);
    const TNearestPoints Others = OtherPoints(State, p);
    AccumulateNearestCentroid(Path(), MaybeWonVoters(State, Others, Own), Others, Own, Sums.data());
  } else {
    TTrialCellList OwnCell;
    OwnCell.Add(TCellPosition{static_cast<uint8_t>(Mover.X), static_cast<uint8_t>(Mover.Y)});
    TUtilityCell Cells[MaxColumns];
    const int CellCount = TrialCountCells(State, p, OwnCell, Cells);
    const double* X = Cache.VoterXs();
    const double* Y = Cache.VoterYs();
    const TSimdPath UsedPath = Path();
    int MaxHelpers = 0;
    if (TWorkCrew* Crew = CrewFor(State.VoterCount, MaxHelpers)) {
      SharedTotals(Crew, MaxHelpers, State, Cells, CellCount, 3, Sums.data(),
                   [&](const double* const* Column, int Length, int32_t First, double* Out, std::size_t Stride) {
                     CentroidShareValues(UsedPath, TurnColumns(Column, p, State.PartyCount, 1), X + First, Y + First,
                                         Length, Out, Stride);
                   });
      return TCentroidSums{Sums[0], Sums[1], Sums[2]};
    }
    ForEachVoterStretch<double>(State, Path(), CacheInUse(), Cells, CellCount,
                                [&](const double* const* Column, int Length, int32_t First) {
                                  AccumulateCentroidShares(Path(), TurnColumns(Column, p, State.PartyCount, 1),
                                                           X + First, Y + First, Length, Sums.data());
                                });
  }
  return TCentroidSums{Sums[0], Sums[1], Sums[2]};
}

void TEngine::TakeUp(const TModelState& State) {
  CheckNumbersInPlay(State);
  if (BoundForRun) return;
  const bool ColumnsKept = static_cast<std::size_t>(State.VoterCount) * sizeof(double) <= Settings.LongestExactColumn;
  if (Cache.Adopt(State, ColumnsKept ? Settings.CacheBytes : 0)) {
    Turns.Clear();
    Decisions.Clear();
    Counts.Clear();
    Centroids.Clear();
    Points.Build(State);
    VotersInReach = Points.Farthest() <= ApproxVoterReach;
    VotersNear = Points.Farthest() <= NearestVoterReach;
    BinsStale = true;
  }
  if (Settings.PruneTurns) ApproxCache.Adopt(Points, Settings.ApproxCacheBytes);
}

TCountTotals TEngine::CountTotals(const TModelState& State, TVoteModel VoteModel) {
  TakeUp(State);
  if (State.PartyCount == 0) return TCountTotals{};
  const std::optional<TCountKey> Key = Settings.RememberResults ? CountKeyOf(State, VoteModel) : std::nullopt;
  return Answer(Counts, Key, Stats.CountsRemembered, Stats.CountsCounted, [&] {
    return VoteModel == TVoteModel::Nearest ? WorkOutNearestCount(State) : WorkOutCount(State);
  });
}

TTrialTotals TEngine::TrialTotals(const TModelState& State, int p, const TTrialCellList& Trials, TVoteModel VoteModel) {
  TakeUp(State);
  const bool Nearest = VoteModel == TVoteModel::Nearest;
  const TTurnQuestion Question = Nearest ? TTurnQuestion::ClimbNearest : TTurnQuestion::ClimbProbabilistic;
  const std::optional<TTrialKey> Key =
      Settings.RememberResults ? TrialKeyOf(State, p, Trials, Question) : std::nullopt;
  return Answer(Turns, Key, Stats.TurnsRemembered, Stats.TurnsCounted, [&] {
    Stats.ExactTrialCells += static_cast<uint64_t>(Trials.Count);
    return Nearest ? WorkOutNearestTrials(State, p, Trials) : WorkOutTrials(State, p, Trials);
  });
}

TCentroidSums TEngine::CentroidSums(const TModelState& State, int p, TVoteModel VoteModel) {
  TakeUp(State);
  const TTurnQuestion Question =
      VoteModel == TVoteModel::Nearest ? TTurnQuestion::CentroidNearest : TTurnQuestion::CentroidProbabilistic;
  const std::optional<TTrialKey> Key =
      Settings.RememberResults ? TrialKeyOf(State, p, TTrialCellList{}, Question) : std::nullopt;
  return Answer(Centroids, Key, Stats.TurnsRemembered, Stats.TurnsCounted,
                [&] { return WorkOutCentroid(State, p, VoteModel); });
}

std::optional<TNearestDistances> TEngine::NearestDistances(const TModelState& State) {
  TakeUp(State);
  if (State.VoterCount <= 0 || State.PartyCount == 0) return std::nullopt;
  if (!VotersNear) return quorvane::NearestDistances(State);
  double Sums[2] = {0.0, 0.0};
  AccumulateNearestDistances(Path(), NearestVoters(State), OtherPoints(State, 0), Sums);
  return TNearestDistances{Sums[0] / State.VoterCount, Sums[1] / State.VoterCount};
}

bool TEngine::ApproxTrialTotals(const TModelState& State, int p, const TTrialCellList& Trials, TTrialTotals& Totals,
                                double& Bound) {
  TakeUp(State);
  // TakeUp binds the single-precision columns whenever pruning is on (a pruning run once, at its
  // start); a caller asking with pruning off binds them here.
  if (!Settings.PruneTurns) ApproxCache.Adopt(Points, Settings.ApproxCacheBytes);
  Totals = TTrialTotals{};
  Bound = 0.0;
  const int PartyCount = State.PartyCount;
  if (p < 1 || p > PartyCount || Trials.Count == 0 || State.VoterCount == 0 || !VotersInReach) return false;
  TUtilityCell Cells[MaxColumns];
  const int CellCount = TrialCountCells(State, p, Trials, Cells);
  for (int c = 0; c < CellCount; ++c)
    if (!TApproxUtilityCache::Keepable(Cells[c].Column, Cells[c].Row)) return false;

  const TSimdPath UsedPath = Path();
  const auto Accumulate = [&](const float* const* Column, int Length, const float* Weight, double* Into) {
    TApproxColumns Columns;
    Columns.OtherCount = PartyCount - 1;
    Columns.OwnCount = Trials.Count;
    std::copy_n(Column, Columns.OtherCount, Columns.Others);
    std::copy_n(Column + Columns.OtherCount, Trials.Count, Columns.Own);
    Columns.Weight = Weight;
    AccumulateApproxTrialShares(UsedPath, Columns, Length, Into);
  };
  // The cache's columns are of the voters' places, each share weighed by its voters; without the
  // cache the columns are worked out voter by voter, a stretch at a time.
  TApproxUtilityCache* Approx = ApproxCacheInUse();
  const bool OnPlaces = Approx != nullptr && Approx->Usable();
  const int32_t Count = OnPlaces ? Points.Count() : State.VoterCount;
  int MaxHelpers = 0;
  TWorkCrew* Crew = CrewFor(Count, MaxHelpers);
  const float* Cached[MaxColumns] = {};
  // Shared, a column not kept yet is worked out chunk by chunk by the thread that then reads the
  // chunk, in the same job as the totals, rather than in a job of its own before them.
  float* Fresh[MaxColumns] = {};
  if (OnPlaces && Crew) {
    for (int c = 0; c < CellCount; ++c) {
      bool IsFresh = false;
      float* Column = Approx->ColumnToFill(Cells[c].Column, Cells[c].Row, IsFresh);
      Cached[c] = Column;
      if (IsFresh) Fresh[c] = Column;
    }
  } else if (OnPlaces) {
    CachedColumns(UsedPath, Approx, Cells, CellCount, Cached);
  }
  // The places or voters From .. To - 1, added into Into.
  const auto Range = [&](int32_t From, int32_t To, double* Into) {
    if (OnPlaces) {
      for (int c = 0; c < CellCount; ++c)
        if (Fresh[c]) Approx->FillRange(UsedPath, Cells[c].Column, Cells[c].Row, Fresh[c], From, To);
      const float* Column[MaxColumns] = {};
      for (int c = 0; c < CellCount; ++c) Column[c] = Cached[c] + From;
      Accumulate(Column, To - From, Points.Weights() ? Points.Weights() + From : nullptr, Into);
    } else {
      ForEachStretchOfRange<float>(State, UsedPath, nullptr, Cells, CellCount, From, To,
                                   [&](const float* const* Column, int Length) { Accumulate(Column, Length, nullptr, Into); });
    }
  };
  if (Crew) {
    // Shared, each chunk's totals are summed on their own and the chunks' added in order: the same
    // totals for any number of threads. Chunks of at least 512 voters or places keep the Double
    // additions fewer than the voters, as the bound counts them.
    const int32_t Chunk = std::max(512, RoundUpToApproxLanes(std::clamp(Settings.BlockVoters, int32_t{1}, MaxBlockVoters)));
    const int Chunks = static_cast<int>((int64_t{Count} + Chunk - 1) / Chunk);
    RunOrderedBlocks(
        Crew, MaxHelpers, Chunks, MaxTrials, Ring,
        [&](int b, double* Slot) {
          std::fill_n(Slot, MaxTrials, 0.0);
          Range(b * Chunk, std::min(Count, b * Chunk + Chunk), Slot);
        },
        [&](int, const double* Slot) {
          for (int k = 0; k < Trials.Count; ++k) Totals[k] += Slot[k];
        },
        TBlockSums::AtEnd);
  } else {
    Range(0, Count, Totals.data());
  }
  Bound = ApproxErrorBound(UsedPath, PartyCount, State.VoterCount);
  return true;
}

int TEngine::DecideTrial(const TModelState& State, int p, const TTrialCellList& Trials, int Own) {
  std::array<bool, MaxTrials> Considered{};
  std::fill_n(Considered.begin(), Trials.Count, true);
  TTrialTotals Approx;
  double Bound = 0.0;
  if (Own < 0 || Trials.Count < 2 || !ApproxTrialTotals(State, p, Trials, Approx, Bound)) {
    Stats.ExactTrialCells += static_cast<uint64_t>(Trials.Count);
    const TTrialTotals Votes = WorkOutTrials(State, p, Trials);
    return ChooseTrial(Votes.data(), Considered.data(), Trials.Count, Own);
  }

  // Every total lies within Bound of its approximation, so a cell whose upper end stays below the
  // highest lower end is strictly worse than that cell.
  double HighestLower = 0.0;
  for (int k = 0; k < Trials.Count; ++k) HighestLower = std::max(HighestLower, Approx[k] - Approx[k] * Bound);
  TTrialCellList Left;
  int Only = -1;
  for (int k = 0; k < Trials.Count; ++k) {
    Considered[k] = Approx[k] + Approx[k] * Bound >= HighestLower;
    if (Considered[k]) {
      Left.Add(Trials.Cells[k]);
      Only = k;
    }
  }
  if (Left.Count == 1) {
    ++Stats.TurnsDecidedApprox;
    return Only;
  }

  ++Stats.TurnsRecounted;
  Stats.ExactTrialCells += static_cast<uint64_t>(Left.Count);
  const TTrialTotals Exact = WorkOutTrials(State, p, Left);
  TTrialTotals Votes{};
  for (int k = 0, l = 0; k < Trials.Count; ++k)
    if (Considered[k]) Votes[k] = Exact[l++];
  return ChooseTrial(Votes.data(), Considered.data(), Trials.Count, Own);
}

int TEngine::BestTrial(const TModelState& State, int p, const TTrialCellList& Trials, int Own, TVoteModel VoteModel) {
  if (!Settings.PruneTurns || VoteModel != TVoteModel::Probabilistic) {
    const TTrialTotals Votes = TrialTotals(State, p, Trials, VoteModel);
    std::array<bool, MaxTrials> All{};
    All.fill(true);
    return ChooseTrial(Votes.data(), All.data(), Trials.Count, Own);
  }
  TakeUp(State);
  const std::optional<TTrialKey> Key =
      Settings.RememberResults ? TrialKeyOf(State, p, Trials, TTurnQuestion::ClimbProbabilistic) : std::nullopt;
  return Answer(Decisions, Key, Stats.TurnsRemembered, Stats.TurnsCounted, [&] {
           return TDecision{static_cast<int8_t>(DecideTrial(State, p, Trials, Own))};
         }).Chosen;
}

TEngine::TRunBinding::TRunBinding(TEngine& Engine, const TModelState& State)
    : Engine(Engine), WasBound(Engine.BoundForRun) {
  Engine.TakeUp(State);
  Engine.BoundForRun = true;
}

TEngine::TRunBinding::~TRunBinding() { Engine.BoundForRun = WasBound; }

}  // namespace quorvane
