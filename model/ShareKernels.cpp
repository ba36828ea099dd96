// One body per kernel, written once over a lane type: a plain double for the scalar path and GCC
// vector types for AVX2 and AVX-512. Each body is instantiated inside a function compiled for its
// instruction set (target attributes), and the path is picked at run time, so the default build stays
// portable. Vector lanes only hold different voters: every sum over the parties runs in index order
// within a lane, and the lanes are added to the totals one voter after another, so no sum is
// reordered. The number of trial cells and the number of parties are template arguments and their
// loops are unrolled outright, so that the sums and running totals stay in registers at every
// optimisation level.
//
// Only +, -, *, / and a comparison are used, with contraction into fused multiply-adds switched off
// for the whole build: every lane rounds exactly as the scalar code does.
#include "ShareKernels.h"

#include <cstring>

#include "OrderedTotals.h"
#include "VectorLanes.h"

namespace quorvane {

namespace {

using lanes::Lanes;
using lanes::Load;
using lanes::Splat;
using lanes::TVec4;
using lanes::TVec8;
using lanes::Store;
using lanes::TOrderedTotals;

// Turnout = Sum + 0.5, and 1.0 where that is greater than 1.0.
template <class V>
[[gnu::always_inline]] inline V TurnoutOf(const V& UtilitySum) {
  const V One = Splat<V>(1.0);
  const V Turnout = UtilitySum + Splat<V>(0.5);
  return Turnout > One ? One : Turnout;
}

template <class V>
[[gnu::always_inline]] inline void FillBody(const double* X, const double* Y, int Count, int32_t Column, int32_t Row,
                                            double* Out) {
  constexpr int W = Lanes<V>;
  const V PointX = Splat<V>(PixelOfCell(Column));
  const V PointY = Splat<V>(PixelOfCell(Row));
  const V One = Splat<V>(1.0);
  const int Padded = RoundUpToLanes(Count);  // every path fills the same padding that the widest one reads
  for (int j = 0; j < Padded; j += W) {
    const V dx = Load<V>(X + j) - PointX;
    const V dy = Load<V>(Y + j) - PointY;
    V d2 = dx * dx;  // both squares are exact integers, and so is their sum
    d2 = d2 + dy * dy;
    const V Utility = One / (One + d2);
    Store<V>(Out + j, Utility * Utility);
  }
}

template <class V, int K, class TSink>
[[gnu::always_inline]] inline void TrialBody(const TTrialColumns& C, int Count, TSink& Total) {
  constexpr int W = Lanes<V>;
  for (int j = 0; j < Count; j += W) {
    V Before = Splat<V>(0.0);
    for (int i = 0; i < C.BeforeCount; ++i) Before = Before + Load<V>(C.Before[i] + j);
    V UtilitySum[K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) UtilitySum[k] = Before + Load<V>(C.Own[k] + j);
    for (int i = 0; i < C.AfterCount; ++i) {
      const V Squared = Load<V>(C.After[i] + j);
#pragma GCC unroll 16
      for (int k = 0; k < K; ++k) UtilitySum[k] = UtilitySum[k] + Squared;
    }
    V Share[K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k)
      Share[k] = Load<V>(C.Own[k] + j) * TurnoutOf(UtilitySum[k]) / UtilitySum[k];
    Total.Add(Share, Count - j < W ? Count - j : W);
  }
}

// An aggregator's centroid sums: the mover's share of each voter on its own cell (the trial count's
// share with one trial cell), then Sums[0] += w, Sums[1] += w * x, Sums[2] += w * y in voter order.
template <class V, class TSink>
[[gnu::always_inline]] inline void CentroidBody(const TTrialColumns& C, const double* X, const double* Y, int Count,
                                                TSink& Total) {
  constexpr int W = Lanes<V>;
  for (int j = 0; j < Count; j += W) {
    const V Own = Load<V>(C.Own[0] + j);
    V UtilitySum = Splat<V>(0.0);
    for (int i = 0; i < C.BeforeCount; ++i) UtilitySum = UtilitySum + Load<V>(C.Before[i] + j);
    UtilitySum = UtilitySum + Own;
    for (int i = 0; i < C.AfterCount; ++i) UtilitySum = UtilitySum + Load<V>(C.After[i] + j);
    const V Weight = Own * TurnoutOf(UtilitySum) / UtilitySum;
    const V Values[3] = {Weight, Weight * Load<V>(X + j), Weight * Load<V>(Y + j)};
    Total.Add(Values, Count - j < W ? Count - j : W);
  }
}

template <class V, int N, class TSink>
[[gnu::always_inline]] inline void CountBody(const double* const* Columns, const double* Popularity, int Count,
                                             TSink& Total) {
  constexpr int W = Lanes<V>;
  V Weight[N];
#pragma GCC unroll 16
  for (int i = 0; i < N; ++i) Weight[i] = Splat<V>(Popularity[i]);
  for (int j = 0; j < Count; j += W) {
    V Squared[N];
    V UtilitySum = Splat<V>(0.0);
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) {
      Squared[i] = Load<V>(Columns[i] + j);
      UtilitySum = UtilitySum + Squared[i] * Weight[i];
    }
    const V Turnout = TurnoutOf(UtilitySum);
    V Share[N];
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) Share[i] = Squared[i] * (Turnout * Weight[i]) / UtilitySum;
    Total.Add(Share, Count - j < W ? Count - j : W);
  }
}

// Where a body's per-voter values go: added to running totals in voter order (TOrderedTotals), or
// written out as they are, one column per quantity, for a later ordered pass (OrderedBlocks.h).
template <class V, int Q>
class TValueColumns {
 public:
  TValueColumns(double* Out, std::size_t Stride) : Out(Out), Stride(Stride) {}

  // Every lane is written, the voters past the end too: the columns are long enough.
  [[gnu::always_inline]] void Add(const V* Values, int) {
#pragma GCC unroll 16
    for (int q = 0; q < Q; ++q) Store<V>(Out + static_cast<std::size_t>(q) * Stride + At, Values[q]);
    At += static_cast<std::size_t>(Lanes<V>);
  }

 private:
  double* Out;
  std::size_t Stride;
  std::size_t At = 0;
};

// The kernels of one lane type, with the trial cell and party counts turned into template arguments.
template <class V>
[[gnu::always_inline]] inline void Trial(const TTrialColumns& C, int Count, double* Totals) {
  lanes::WithCount<1, MaxTrials>(C.OwnCount, [&](auto K) __attribute__((always_inline)) {
    TOrderedTotals<V, decltype(K)::value> Total(Totals);
    TrialBody<V, decltype(K)::value>(C, Count, Total);
    Total.Store(Totals);
  });
}

template <class V>
[[gnu::always_inline]] inline void TrialValues(const TTrialColumns& C, int Count, double* Values, std::size_t Stride) {
  lanes::WithCount<1, MaxTrials>(C.OwnCount, [&](auto K) __attribute__((always_inline)) {
    TValueColumns<V, decltype(K)::value> Out(Values, Stride);
    TrialBody<V, decltype(K)::value>(C, Count, Out);
  });
}

template <class V>
[[gnu::always_inline]] inline void CountShares(const double* const* Columns, const double* Popularity, int N,
                                               int Count, double* Totals) {
  lanes::WithCount<1, MaxParties>(N, [&](auto P) __attribute__((always_inline)) {
    TOrderedTotals<V, decltype(P)::value> Total(Totals);
    CountBody<V, decltype(P)::value>(Columns, Popularity, Count, Total);
    Total.Store(Totals);
  });
}

template <class V>
[[gnu::always_inline]] inline void CountValues(const double* const* Columns, const double* Popularity, int N,
                                               int Count, double* Values, std::size_t Stride) {
  lanes::WithCount<1, MaxParties>(N, [&](auto P) __attribute__((always_inline)) {
    TValueColumns<V, decltype(P)::value> Out(Values, Stride);
    CountBody<V, decltype(P)::value>(Columns, Popularity, Count, Out);
  });
}

template <class V>
[[gnu::always_inline]] inline void Centroid(const TTrialColumns& C, const double* X, const double* Y, int Count,
                                            double* Sums) {
  TOrderedTotals<V, 3> Total(Sums);
  CentroidBody<V>(C, X, Y, Count, Total);
  Total.Store(Sums);
}

template <class V>
[[gnu::always_inline]] inline void CentroidValues(const TTrialColumns& C, const double* X, const double* Y, int Count,
                                                  double* Values, std::size_t Stride) {
  TValueColumns<V, 3> Out(Values, Stride);
  CentroidBody<V>(C, X, Y, Count, Out);
}

// The ordered pass over values written by the kernels above: the very additions, in the very order,
// that the kernels make when they add their values to the totals themselves.
template <class V>
[[gnu::always_inline]] inline void AddInOrder(const double* Values, std::size_t Stride, int Q, int Count,
                                              double* Totals) {
  constexpr int MaxQuantities = MaxParties > MaxTrials ? MaxParties : MaxTrials;
  lanes::WithCount<1, MaxQuantities>(Q, [&](auto N) __attribute__((always_inline)) {
    constexpr int Quantities = decltype(N)::value;
    constexpr int W = Lanes<V>;
    TOrderedTotals<V, Quantities> Total(Totals);
    for (int j = 0; j < Count; j += W) {
      V Row[Quantities];
#pragma GCC unroll 16
      for (int q = 0; q < Quantities; ++q) Row[q] = Load<V>(Values + static_cast<std::size_t>(q) * Stride + j);
      Total.Add(Row, Count - j < W ? Count - j : W);
    }
    Total.Store(Totals);
  });
}

// One set of entry points per instruction set.
#define QUORVANE_KERNELS(Suffix, V)                                                                            \
  void Fill##Suffix(const double* X, const double* Y, int Count, int32_t Column, int32_t Row, double* Out) {   \
    FillBody<V>(X, Y, Count, Column, Row, Out);                                                                \
  }                                                                                                            \
  void Trial##Suffix(const TTrialColumns& C, int Count, double* Totals) { Trial<V>(C, Count, Totals); }        \
  void Count##Suffix(const double* const* Columns, const double* Popularity, int N, int Count, double* Totals) { \
    CountShares<V>(Columns, Popularity, N, Count, Totals);                                                     \
  }                                                                                                            \
  void Centroid##Suffix(const TTrialColumns& C, const double* X, const double* Y, int Count, double* Sums) {   \
    Centroid<V>(C, X, Y, Count, Sums);                                                                         \
  }                                                                                                            \
  void TrialValues##Suffix(const TTrialColumns& C, int Count, double* Values, std::size_t Stride) {           \
    TrialValues<V>(C, Count, Values, Stride);                                                                  \
  }                                                                                                            \
  void CountValues##Suffix(const double* const* Columns, const double* Popularity, int N, int Count,          \
                           double* Values, std::size_t Stride) {                                               \
    CountValues<V>(Columns, Popularity, N, Count, Values, Stride);                                             \
  }                                                                                                            \
  void CentroidValues##Suffix(const TTrialColumns& C, const double* X, const double* Y, int Count,            \
                              double* Values, std::size_t Stride) {                                            \
    CentroidValues<V>(C, X, Y, Count, Values, Stride);                                                         \
  }                                                                                                            \
  void AddInOrder##Suffix(const double* Values, std::size_t Stride, int Q, int Count, double* Totals) {       \
    AddInOrder<V>(Values, Stride, Q, Count, Totals);                                                           \
  }

QUORVANE_KERNELS(Scalar, double)

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_HAS_X86_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
QUORVANE_KERNELS(Avx2, TVec4)
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")
QUORVANE_KERNELS(Avx512, TVec8)
#pragma GCC pop_options
#endif

#undef QUORVANE_KERNELS

}  // namespace

void FillSquaredUtilities(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column, int32_t Row,
                          double* Out) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return FillAvx512(X, Y, Count, Column, Row, Out);
  if (Path == TSimdPath::Avx2) return FillAvx2(X, Y, Count, Column, Row, Out);
#endif
  FillScalar(X, Y, Count, Column, Row, Out);
}

void AccumulateTrialShares(TSimdPath Path, const TTrialColumns& Columns, int Count, double* Totals) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return TrialAvx512(Columns, Count, Totals);
  if (Path == TSimdPath::Avx2) return TrialAvx2(Columns, Count, Totals);
#endif
  TrialScalar(Columns, Count, Totals);
}

void AccumulateCountShares(TSimdPath Path, const double* const* Columns, const double* Popularity, int PartyCount,
                           int Count, double* Totals) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return CountAvx512(Columns, Popularity, PartyCount, Count, Totals);
  if (Path == TSimdPath::Avx2) return CountAvx2(Columns, Popularity, PartyCount, Count, Totals);
#endif
  CountScalar(Columns, Popularity, PartyCount, Count, Totals);
}

void AccumulateCentroidShares(TSimdPath Path, const TTrialColumns& Columns, const double* X, const double* Y,
                              int Count, double* Sums) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return CentroidAvx512(Columns, X, Y, Count, Sums);
  if (Path == TSimdPath::Avx2) return CentroidAvx2(Columns, X, Y, Count, Sums);
#endif
  CentroidScalar(Columns, X, Y, Count, Sums);
}

#ifdef QUORVANE_HAS_X86_KERNELS
#define QUORVANE_DISPATCH(Name, ...)                                   \
  do {                                                                 \
    if (Path == TSimdPath::Avx512) return Name##Avx512(__VA_ARGS__);   \
    if (Path == TSimdPath::Avx2) return Name##Avx2(__VA_ARGS__);       \
    return Name##Scalar(__VA_ARGS__);                                  \
  } while (false)
#else
#define QUORVANE_DISPATCH(Name, ...) return Name##Scalar(__VA_ARGS__)
#endif

void TrialShareValues(TSimdPath Path, const TTrialColumns& Columns, int Count, double* Values, std::size_t Stride) {
  QUORVANE_DISPATCH(TrialValues, Columns, Count, Values, Stride);
}

void CountShareValues(TSimdPath Path, const double* const* Columns, const double* Popularity, int PartyCount,
                      int Count, double* Values, std::size_t Stride) {
  QUORVANE_DISPATCH(CountValues, Columns, Popularity, PartyCount, Count, Values, Stride);
}

void CentroidShareValues(TSimdPath Path, const TTrialColumns& Columns, const double* X, const double* Y, int Count,
                         double* Values, std::size_t Stride) {
  QUORVANE_DISPATCH(CentroidValues, Columns, X, Y, Count, Values, Stride);
}

void AddValuesInOrder(TSimdPath Path, const double* Values, std::size_t Stride, int Quantities, int Count,
                      double* Totals) {
  QUORVANE_DISPATCH(AddInOrder, Values, Stride, Quantities, Count, Totals);
}

#undef QUORVANE_DISPATCH

}  // namespace quorvane
