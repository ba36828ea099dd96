// Hands the engine's counts the squared utilities of the voters for a list of cells, as columns,
// stretch by stretch in voter order. With the utility cache the columns come straight from it, all
// voters in one stretch; without it they are worked out into a small scratch table, 256 voters at a
// time, so that an engine with its cache switched off needs no memory beyond its own stack frame.
// The same serves the exact columns (Doubles) and the approximate ones (single precision).
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "ApproxKernels.h"
#include "ModelState.h"
#include "ShareKernels.h"
#include "SimdPath.h"
#include "UtilityCache.h"

namespace quorvane {

// A cell whose column of squared utilities a count needs: a party's cell as its record holds it (32
// bits, which the kernels take as they are) or a trial cell.
struct TUtilityCell {
  int32_t Column = 0;
  int32_t Row = 0;
};

// The most columns one count asks for: the parties other than the mover and the mover's trial cells.
inline constexpr int MaxColumns = MaxParties + MaxTrials;

// The column of a cell as each kind of column holds it, Count voters, padded to the kind's vectors.
inline void FillColumn(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column, int32_t Row,
                       double* Out) {
  FillSquaredUtilities(Path, X, Y, Count, Column, Row, Out);
}

inline void FillColumn(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column, int32_t Row,
                       float* Out) {
  FillApproxSquaredUtilities(Path, X, Y, Count, Column, Row, Out);
}

template <class T, class TUse>
void Give(TUse& Use, const T* const* Columns, int Length, int32_t First) {
  if constexpr (std::is_invocable_v<TUse&, const T* const*, int, int32_t>)
    Use(Columns, Length, First);
  else
    Use(Columns, Length);
}

// The columns of Cells from Cache, worked out there on first use (shared out by Split, if given),
// when the cache is in use and keeps every one of the cells; false otherwise. Cache, if given, must
// have adopted State's voters.
template <class T>
bool CachedColumns(TSimdPath Path, TUtilityColumns<T>* Cache, const TUtilityCell* Cells, int CellCount,
                   const T** Columns, const TColumnSplit* Split = nullptr) {
  bool Keep = Cache != nullptr && Cache->Usable();
  for (int c = 0; c < CellCount; ++c) Keep = Keep && TUtilityColumns<T>::Keepable(Cells[c].Column, Cells[c].Row);
  if (!Keep) return false;
  for (int c = 0; c < CellCount; ++c) Columns[c] = Cache->Column(Path, Cells[c].Column, Cells[c].Row, Split);
  return true;
}

// Calls Use(Columns, Length, First) for consecutive stretches of the voters From .. To - 1 (from 0),
// Columns[c] holding the squared utilities of that stretch's voters for Cells[c]: Cached's columns
// (CachedColumns) from From on, all in one stretch, or, with Cached null, columns worked out into a
// scratch table 256 voters at a time. From must be a multiple of the kernels' lanes (KernelLanes, and
// ApproxLanes for single precision). Safe on several threads at once: it writes nothing shared.
template <class T, class TUse>
void ForEachStretchOfRange(const TModelState& State, TSimdPath Path, const T* const* Cached, const TUtilityCell* Cells,
                           int CellCount, int32_t From, int32_t To, TUse&& Use) {
  if (From >= To) return;
  const T* Columns[MaxColumns] = {};
  if (Cached) {
    for (int c = 0; c < CellCount; ++c) Columns[c] = Cached[c] + From;
    Give(Use, Columns, To - From, From);
    return;
  }
  constexpr int Stretch = 256;
  static_assert(Stretch % KernelLanes == 0 && Stretch % ApproxLanes == 0);
  alignas(64) T Scratch[MaxColumns][Stretch];
  alignas(64) double X[Stretch];
  alignas(64) double Y[Stretch];
  for (int32_t First = From; First < To; First += Stretch) {
    const int Length = std::min<int32_t>(Stretch, To - First);
    for (int j = 0; j < Stretch; ++j) {
      X[j] = j < Length ? State.Voters[First + j + 1].X : 0;
      Y[j] = j < Length ? State.Voters[First + j + 1].Y : 0;
    }
    for (int c = 0; c < CellCount; ++c) {
      FillColumn(Path, X, Y, Length, Cells[c].Column, Cells[c].Row, Scratch[c]);
      Columns[c] = Scratch[c];
    }
    Give(Use, Columns, Length, First);
  }
}

// Calls Use(Columns, Length) for consecutive stretches of the State.VoterCount voters in play,
// Columns[c] holding the squared utilities of that stretch's voters for Cells[c]; a Use that takes a
// third argument is also told the stretch's first voter (from 0). Cache, if given, must have adopted
// State's voters.
template <class T, class TUse>
void ForEachVoterStretch(const TModelState& State, TSimdPath Path, TUtilityColumns<T>* Cache,
                         const TUtilityCell* Cells, int CellCount, TUse&& Use) {
  const int32_t Count = State.VoterCount;
  if (Count == 0) return;
  const T* Cached[MaxColumns] = {};
  const bool Kept = CachedColumns(Path, Cache, Cells, CellCount, Cached);
  ForEachStretchOfRange<T>(State, Path, Kept ? Cached : nullptr, Cells, CellCount, 0, Count, Use);
}

}  // namespace quorvane
