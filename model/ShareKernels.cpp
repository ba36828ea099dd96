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

#include "VectorLanes.h"

namespace quorvane {

namespace {

typedef double TVec4 __attribute__((vector_size(32)));
typedef double TVec8 __attribute__((vector_size(64)));

using lanes::Lanes;
using lanes::Load;
using lanes::Splat;
using lanes::Store;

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

// Lane-by-lane transpose of W vectors of W lanes: afterwards Rows[l][c] is what Rows[c][l] was.
template <class V>
[[gnu::always_inline]] inline void Transpose(V* Rows) {
  if constexpr (Lanes<V> == 4) {
    typedef long long TMask __attribute__((vector_size(32)));
    const TMask Lo1 = {0, 4, 2, 6}, Hi1 = {1, 5, 3, 7}, Lo2 = {0, 1, 4, 5}, Hi2 = {2, 3, 6, 7};
    const V T0 = __builtin_shuffle(Rows[0], Rows[1], Lo1), T1 = __builtin_shuffle(Rows[0], Rows[1], Hi1);
    const V T2 = __builtin_shuffle(Rows[2], Rows[3], Lo1), T3 = __builtin_shuffle(Rows[2], Rows[3], Hi1);
    Rows[0] = __builtin_shuffle(T0, T2, Lo2);
    Rows[2] = __builtin_shuffle(T0, T2, Hi2);
    Rows[1] = __builtin_shuffle(T1, T3, Lo2);
    Rows[3] = __builtin_shuffle(T1, T3, Hi2);
  } else if constexpr (Lanes<V> == 8) {
    typedef long long TMask __attribute__((vector_size(64)));
    const TMask Lo1 = {0, 8, 2, 10, 4, 12, 6, 14}, Hi1 = {1, 9, 3, 11, 5, 13, 7, 15};
    const TMask Lo2 = {0, 1, 8, 9, 4, 5, 12, 13}, Hi2 = {2, 3, 10, 11, 6, 7, 14, 15};
    const TMask Lo4 = {0, 1, 2, 3, 8, 9, 10, 11}, Hi4 = {4, 5, 6, 7, 12, 13, 14, 15};
    V T[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; i += 2) {
      T[i] = __builtin_shuffle(Rows[i], Rows[i + 1], Lo1);
      T[i + 1] = __builtin_shuffle(Rows[i], Rows[i + 1], Hi1);
    }
    V U[8];
#pragma GCC unroll 16
    for (int i : {0, 1, 4, 5}) {
      U[i] = __builtin_shuffle(T[i], T[i + 2], Lo2);
      U[i + 2] = __builtin_shuffle(T[i], T[i + 2], Hi2);
    }
#pragma GCC unroll 16
    for (int i = 0; i < 4; ++i) {
      Rows[i] = __builtin_shuffle(U[i], U[i + 4], Lo4);
      Rows[i + 4] = __builtin_shuffle(U[i], U[i + 4], Hi4);
    }
  }
}

// Running totals of Cells quantities, each taking one value per voter in voter order. Values arrive
// as vectors over voters (one vector per quantity); whole groups of W quantities are transposed so
// that one vector addition per voter adds that voter's value to each of the group's totals, one
// total per lane. A remainder of only a few quantities is added one by one instead.
template <class V, int Cells>
class TOrderedTotals {
 public:
  explicit TOrderedTotals(const double* Start) {
    for (int g = 0; g < Groups; ++g) {
      double Lane[W] = {};
      for (int c = 0; c < W && g * W + c < Cells; ++c) Lane[c] = Start[g * W + c];
      Group[g] = Load<V>(Lane);
    }
    for (int s = 0; s < Singles; ++s) Single[s] = Start[Cells - Singles + s];
  }

  // Adds the values of the first Valid voters of the vectors Values[0 .. Cells - 1], voter by voter.
  [[gnu::always_inline]] void Add(const V* Values, int Valid) {
    if (Valid == W)
      AddFirst<W>(Values, W);  // every voter of the vector: a loop of fixed length
    else
      AddFirst<W - 1>(Values, Valid);
  }

  void Store(double* Totals) const {
    for (int g = 0; g < Groups; ++g)
      for (int c = 0; c < W && g * W + c < Cells; ++c) Totals[g * W + c] = Lane(Group[g], c);
    for (int s = 0; s < Singles; ++s) Totals[Cells - Singles + s] = Single[s];
  }

 private:
  static constexpr int W = Lanes<V>;
  static constexpr int Rest = Cells % W;
  static constexpr bool GroupRest = W > 1 && Rest * 4 > W;  // worth a padded transpose
  static constexpr int Groups = Cells / W + (GroupRest ? 1 : 0);
  static constexpr int Singles = GroupRest ? 0 : Rest;

  template <int MaxValid>
  [[gnu::always_inline]] void AddFirst(const V* Values, int Valid) {
#pragma GCC unroll 16
    for (int g = 0; g < Groups; ++g) {
      V Rows[W];
#pragma GCC unroll 16
      for (int c = 0; c < W; ++c) Rows[c] = g * W + c < Cells ? Values[g * W + c] : Splat<V>(0.0);
      Transpose(Rows);
#pragma GCC unroll 16
      for (int l = 0; l < MaxValid; ++l)
        if (l < Valid) Group[g] = Group[g] + Rows[l];
    }
    if constexpr (Singles > 0) {
#pragma GCC unroll 16
      for (int l = 0; l < MaxValid; ++l)
        if (l < Valid) {
#pragma GCC unroll 16
          for (int s = 0; s < Singles; ++s) Single[s] += Lane(Values[Cells - Singles + s], l);
        }
    }
  }

  static double Lane(const V& Vector, int l) {
    if constexpr (W == 1)
      return Vector;
    else
      return Vector[l];
  }

  V Group[Groups > 0 ? Groups : 1];
  double Single[Singles > 0 ? Singles : 1] = {};
};

template <class V, int K>
[[gnu::always_inline]] inline void TrialBody(const TTrialColumns& C, int Count, double* Totals) {
  constexpr int W = Lanes<V>;
  TOrderedTotals<V, K> Total(Totals);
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
  Total.Store(Totals);
}

template <class V, int N>
[[gnu::always_inline]] inline void CountBody(const double* const* Columns, const double* Popularity, int Count,
                                             double* Totals) {
  constexpr int W = Lanes<V>;
  TOrderedTotals<V, N> Total(Totals);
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
  Total.Store(Totals);
}

// The kernels of one lane type, with the trial cell and party counts turned into template arguments.
template <class V>
[[gnu::always_inline]] inline void Trial(const TTrialColumns& C, int Count, double* Totals) {
  lanes::WithCount<1, MaxTrials>(C.OwnCount, [&](auto K) __attribute__((always_inline)) {
    TrialBody<V, decltype(K)::value>(C, Count, Totals);
  });
}

template <class V>
[[gnu::always_inline]] inline void CountShares(const double* const* Columns, const double* Popularity, int N,
                                               int Count, double* Totals) {
  lanes::WithCount<1, MaxParties>(N, [&](auto P) __attribute__((always_inline)) {
    CountBody<V, decltype(P)::value>(Columns, Popularity, Count, Totals);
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

}  // namespace quorvane
