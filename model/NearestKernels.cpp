// One body per kernel over a lane type, instantiated per instruction set as the share kernels are
// (ShareKernels.cpp). A voter's nearest distance and its number of ties are found by comparisons in
// party order; its share 1/k is picked from the table by comparisons too (a select per possible k),
// so no lane ever divides; the count on eight lanes picks both by exact arithmetic instead
// (CountsByArithmetic, below). The shares go into the totals through TOrderedTotals, voter by voter.
#include "NearestKernels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "OrderedTotals.h"
#include "ShareKernels.h"
#include "VectorLanes.h"

namespace quorvane {

namespace {

using lanes::Lanes;
using lanes::Load;
using lanes::Splat;
using lanes::TVec4;
using lanes::TVec8;
using lanes::TOrderedTotals;

// 1/k for the k parties tied for a voter's nearest, k = 1 .. MaxParties (entry 0 unused).
constexpr std::array<double, MaxParties + 1> Reciprocal = [] {
  std::array<double, MaxParties + 1> Table{};
  for (int k = 1; k <= MaxParties; ++k) Table[static_cast<std::size_t>(k)] = 1.0 / k;
  return Table;
}();

// A ? B : C lane by lane.
template <class V, class M>
[[gnu::always_inline]] inline V Select(const M& Mask, const V& IfTrue, const V& IfFalse) {
  return Mask ? IfTrue : IfFalse;
}

template <class V>
[[gnu::always_inline]] inline V SquaredDistance(const V& X, const V& Y, double PointX, double PointY) {
  const V dx = X - Splat<V>(PointX);
  const V dy = Y - Splat<V>(PointY);
  V d2 = dx * dx;  // exact integers within NearestVoterReach
  d2 = d2 + dy * dy;
  return d2;
}

// The least squared distance to Points[0 .. N - 1] and how many of them lie at it (as a Double); with
// no points, infinity and 0.
template <class V>
[[gnu::always_inline]] inline void Nearest(const V& X, const V& Y, const TNearestPoints& Points, int N, V& Least,
                                           V& Ties) {
  Least = Splat<V>(std::numeric_limits<double>::infinity());
  Ties = Splat<V>(0.0);
#pragma GCC unroll 16
  for (int i = 0; i < N; ++i) {
    const V d2 = SquaredDistance(X, Y, Points.X[i], Points.Y[i]);
    Ties = Select(d2 < Least, Splat<V>(1.0), Select(d2 == Least, Ties + Splat<V>(1.0), Ties));
    Least = Select(d2 < Least, d2, Least);
  }
}

// 1/k lane by lane for k = Ties in 1 .. Most.
template <class V, int Most>
[[gnu::always_inline]] inline V ReciprocalOf(const V& Ties) {
  V Share = Splat<V>(1.0);
#pragma GCC unroll 16
  for (int k = 2; k <= Most; ++k) Share = Select(Ties == Splat<V>(k), Splat<V>(Reciprocal[k]), Share);
  return Share;
}

// |A| lane by lane, by clearing the sign bit.
template <class V>
[[gnu::always_inline]] inline V Abs(const V& A) {
  if constexpr (Lanes<V> == 1) {
    return std::fabs(A);
  } else {
    typedef long long TBits __attribute__((vector_size(sizeof(V))));
    return reinterpret_cast<V>(reinterpret_cast<TBits>(A) & (TBits{} + 0x7fffffffffffffffLL));
  }
}

// max(A, 0) for a whole number A: (A + |A|) / 2, exactly.
template <class V>
[[gnu::always_inline]] inline V Positive(const V& A) {
  return (A + Abs(A)) * Splat<V>(0.5);
}

// Whether a count of N parties picks its parties at the least and 1/ties by arithmetic rather than
// by selects. With fewer parties than lanes the count's shares are read by the running totals lane by
// lane only, and GCC then works out a comparison and select on eight-lane vectors one lane at a time,
// several times slower; arithmetic stays in vector instructions there. Elsewhere the selects are the
// cheaper. Both give exactly the same values.
template <class V, int N>
inline constexpr bool CountsByArithmetic = Lanes<V> == 8 && N < 8;

// 1 where a distance D2 is the least, Least, and 0 above it: by arithmetic, max(1 - (D2 - Least), 0)
// for the whole number D2 - Least.
template <class V, int N>
[[gnu::always_inline]] inline V AtTheLeast(const V& D2, const V& Least) {
  if constexpr (CountsByArithmetic<V, N>)
    return Positive(Splat<V>(1.0) - (D2 - Least));
  else
    return Select(D2 == Least, Splat<V>(1.0), Splat<V>(0.0));
}

// 1/Ties for Ties in 1 .. Most: by arithmetic, the sum over k of 1/k times max(1 - |Ties - k|, 0), in
// which every term but one is 0.
template <class V, int Most>
[[gnu::always_inline]] inline V CountReciprocalOf(const V& Ties) {
  if constexpr (CountsByArithmetic<V, Most>) {
    V Each = Splat<V>(0.0);
#pragma GCC unroll 16
    for (int k = 1; k <= Most; ++k)
      Each = Each + Splat<V>(Reciprocal[k]) * Positive(Splat<V>(1.0) - Abs(Ties - Splat<V>(k)));
    return Each;
  } else {
    return ReciprocalOf<V, Most>(Ties);
  }
}

template <class V, int N>
[[gnu::always_inline]] inline void CountBody(const TNearestVoters& Voters, const TNearestPoints& Parties,
                                             double* Totals) {
  constexpr int W = Lanes<V>;
  TOrderedTotals<V, N> Total(Totals);
  for (int j = 0; j < Voters.Count; j += W) {
    const V X = Load<V>(Voters.X + j);
    const V Y = Load<V>(Voters.Y + j);
    V D2[N];
    V Least = Splat<V>(std::numeric_limits<double>::infinity());
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) {
      D2[i] = SquaredDistance(X, Y, Parties.X[i], Parties.Y[i]);
      Least = D2[i] < Least ? D2[i] : Least;
    }
    V AtLeast[N];
    V Ties = Splat<V>(0.0);
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) {
      AtLeast[i] = AtTheLeast<V, N>(D2[i], Least);
      Ties = Ties + AtLeast[i];
    }
    const V Each = CountReciprocalOf<V, N>(Ties);
    V Share[N];
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) Share[i] = AtLeast[i] * Each;
    Total.Add(Share, Voters.Count - j < W ? Voters.Count - j : W);
  }
  Total.Store(Totals);
}

// The mover's share of each voter on a trial cell at squared distance d2, the others' least distance
// being Least with Ties parties at it: all of it when nearer, 1/(Ties + 1) when level, else nothing.
template <class V>
[[gnu::always_inline]] inline V MoverShare(const V& d2, const V& Least, const V& LevelShare) {
  return Select(d2 < Least, Splat<V>(1.0), Select(d2 == Least, LevelShare, Splat<V>(0.0)));
}

template <class V, int K>
[[gnu::always_inline]] inline void TrialBody(const TNearestVoters& Voters, const TNearestPoints& Others,
                                             const TNearestPoints& Trials, double* Totals) {
  constexpr int W = Lanes<V>;
  TOrderedTotals<V, K> Total(Totals);
  for (int j = 0; j < Voters.Count; j += W) {
    const V X = Load<V>(Voters.X + j);
    const V Y = Load<V>(Voters.Y + j);
    V Least, Ties;
    Nearest(X, Y, Others, Others.Count, Least, Ties);
    const V Level = ReciprocalOf<V, MaxParties>(Ties + Splat<V>(1.0));
    V Share[K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) Share[k] = MoverShare(SquaredDistance(X, Y, Trials.X[k], Trials.Y[k]), Least, Level);
    Total.Add(Share, Voters.Count - j < W ? Voters.Count - j : W);
  }
  Total.Store(Totals);
}

template <class V>
[[gnu::always_inline]] inline void CentroidBody(const TNearestVoters& Voters, const TNearestPoints& Others,
                                                const TNearestPoints& Own, double* Sums) {
  constexpr int W = Lanes<V>;
  TOrderedTotals<V, 3> Total(Sums);
  for (int j = 0; j < Voters.Count; j += W) {
    const V X = Load<V>(Voters.X + j);
    const V Y = Load<V>(Voters.Y + j);
    V Least, Ties;
    Nearest(X, Y, Others, Others.Count, Least, Ties);
    const V Weight =
        MoverShare(SquaredDistance(X, Y, Own.X[0], Own.Y[0]), Least, ReciprocalOf<V, MaxParties>(Ties + Splat<V>(1.0)));
    const V Values[3] = {Weight, Weight * X, Weight * Y};
    Total.Add(Values, Voters.Count - j < W ? Voters.Count - j : W);
  }
  Total.Store(Sums);
}

// The least squared distances are found side by side; the sums then take them one voter at a time, in
// voter order, as the summary's plain loop does.
template <class V, int N>
[[gnu::always_inline]] inline void DistanceBody(const TNearestVoters& Voters, const TNearestPoints& Parties,
                                                double* Sums) {
  constexpr int W = Lanes<V>;
  double Distances = Sums[0];
  double Squares = Sums[1];
  for (int j = 0; j < Voters.Count; j += W) {
    const V X = Load<V>(Voters.X + j);
    const V Y = Load<V>(Voters.Y + j);
    V Least = Splat<V>(std::numeric_limits<double>::infinity());
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) {
      const V d2 = SquaredDistance(X, Y, Parties.X[i], Parties.Y[i]);
      Least = d2 < Least ? d2 : Least;
    }
    double Each[W];
    lanes::Store(Each, Least);
    const int Valid = Voters.Count - j < W ? Voters.Count - j : W;
    for (int l = 0; l < Valid; ++l) {
      Distances += std::sqrt(Each[l]);
      Squares += Each[l];
    }
  }
  Sums[0] = Distances;
  Sums[1] = Squares;
}

template <class V>
[[gnu::always_inline]] inline void Distances(const TNearestVoters& Voters, const TNearestPoints& Parties,
                                             double* Sums) {
  lanes::WithCount<1, MaxParties>(Parties.Count, [&](auto N) __attribute__((always_inline)) {
    DistanceBody<V, decltype(N)::value>(Voters, Parties, Sums);
  });
}

template <class V>
[[gnu::always_inline]] inline void Count(const TNearestVoters& Voters, const TNearestPoints& Parties, double* Totals) {
  lanes::WithCount<1, MaxParties>(Parties.Count, [&](auto N) __attribute__((always_inline)) {
    CountBody<V, decltype(N)::value>(Voters, Parties, Totals);
  });
}

template <class V>
[[gnu::always_inline]] inline void Trials(const TNearestVoters& Voters, const TNearestPoints& Others,
                                          const TNearestPoints& Trials, double* Totals) {
  lanes::WithCount<1, MaxTrials>(Trials.Count, [&](auto K) __attribute__((always_inline)) {
    TrialBody<V, decltype(K)::value>(Voters, Others, Trials, Totals);
  });
}

#define QUORVANE_NEAREST_KERNELS(Suffix, V)                                                                     \
  void Count##Suffix(const TNearestVoters& Voters, const TNearestPoints& Parties, double* Totals) {             \
    Count<V>(Voters, Parties, Totals);                                                                          \
  }                                                                                                             \
  void Trials##Suffix(const TNearestVoters& Voters, const TNearestPoints& Others, const TNearestPoints& Cells,  \
                      double* Totals) {                                                                         \
    Trials<V>(Voters, Others, Cells, Totals);                                                                   \
  }                                                                                                             \
  void Centroid##Suffix(const TNearestVoters& Voters, const TNearestPoints& Others, const TNearestPoints& Own,   \
                        double* Sums) {                                                                         \
    CentroidBody<V>(Voters, Others, Own, Sums);                                                                 \
  }                                                                                                             \
  void Distances##Suffix(const TNearestVoters& Voters, const TNearestPoints& Parties, double* Sums) {            \
    Distances<V>(Voters, Parties, Sums);                                                                        \
  }

QUORVANE_NEAREST_KERNELS(Scalar, double)

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_HAS_X86_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
QUORVANE_NEAREST_KERNELS(Avx2, TVec4)
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")
QUORVANE_NEAREST_KERNELS(Avx512, TVec8)
#pragma GCC pop_options
#endif

#undef QUORVANE_NEAREST_KERNELS

// Voters beyond NearestVoterReach: one at a time, squared distances in 64-bit integers (each square
// is below 2^63 and their sum below 2^64 for any 32-bit pixels).
uint64_t FarSquaredDistance(const TVoter& Voter, double PointX, double PointY) {
  const int64_t dx = int64_t{Voter.X} - static_cast<int64_t>(PointX);
  const int64_t dy = int64_t{Voter.Y} - static_cast<int64_t>(PointY);
  return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
}

// Calls Use(j, Voter, Least, Ties) for each voter, with its least squared distance to Points and the
// number of points at it.
template <class TUse>
void ForEachFarVoter(const TNearestVoters& Voters, const TNearestPoints& Points, TUse&& Use) {
  for (int32_t j = 0; j < Voters.Count; ++j) {
    const TVoter& Voter = Voters.State->Voters[j + 1];
    uint64_t Least = UINT64_MAX;
    int Ties = 0;
    for (int i = 0; i < Points.Count; ++i) {
      const uint64_t d2 = FarSquaredDistance(Voter, Points.X[i], Points.Y[i]);
      if (d2 < Least) Least = d2, Ties = 0;
      if (d2 == Least) ++Ties;
    }
    Use(Voter, Least, Ties);
  }
}

// The mover's share at squared distance d2 against the others' Least and Ties (none: all of it).
double FarMoverShare(uint64_t d2, int OtherCount, uint64_t Least, int Ties) {
  if (OtherCount == 0 || d2 < Least) return 1.0;
  return d2 == Least ? Reciprocal[static_cast<std::size_t>(Ties + 1)] : 0.0;
}

}  // namespace

void AccumulateNearestCount(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Parties,
                            double* Totals) {
  if (Voters.Far) {
    ForEachFarVoter(Voters, Parties, [&](const TVoter& Voter, uint64_t Least, int Ties) {
      for (int i = 0; i < Parties.Count; ++i)
        Totals[i] += FarSquaredDistance(Voter, Parties.X[i], Parties.Y[i]) == Least
                         ? Reciprocal[static_cast<std::size_t>(Ties)]
                         : 0.0;
    });
    return;
  }
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return CountAvx512(Voters, Parties, Totals);
  if (Path == TSimdPath::Avx2) return CountAvx2(Voters, Parties, Totals);
#endif
  CountScalar(Voters, Parties, Totals);
}

void AccumulateNearestTrials(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Others,
                             const TNearestPoints& Trials, double* Totals) {
  if (Voters.Far) {
    ForEachFarVoter(Voters, Others, [&](const TVoter& Voter, uint64_t Least, int Ties) {
      for (int k = 0; k < Trials.Count; ++k)
        Totals[k] += FarMoverShare(FarSquaredDistance(Voter, Trials.X[k], Trials.Y[k]), Others.Count, Least, Ties);
    });
    return;
  }
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return TrialsAvx512(Voters, Others, Trials, Totals);
  if (Path == TSimdPath::Avx2) return TrialsAvx2(Voters, Others, Trials, Totals);
#endif
  TrialsScalar(Voters, Others, Trials, Totals);
}

void AccumulateNearestCentroid(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Others,
                               const TNearestPoints& Own, double* Sums) {
  if (Voters.Far) {
    ForEachFarVoter(Voters, Others, [&](const TVoter& Voter, uint64_t Least, int Ties) {
      const double Weight = FarMoverShare(FarSquaredDistance(Voter, Own.X[0], Own.Y[0]), Others.Count, Least, Ties);
      Sums[0] += Weight;
      Sums[1] += Weight * Voter.X;
      Sums[2] += Weight * Voter.Y;
    });
    return;
  }
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return CentroidAvx512(Voters, Others, Own, Sums);
  if (Path == TSimdPath::Avx2) return CentroidAvx2(Voters, Others, Own, Sums);
#endif
  CentroidScalar(Voters, Others, Own, Sums);
}

void AccumulateNearestDistances(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Parties,
                                double* Sums) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return DistancesAvx512(Voters, Parties, Sums);
  if (Path == TSimdPath::Avx2) return DistancesAvx2(Voters, Parties, Sums);
#endif
  DistancesScalar(Voters, Parties, Sums);
}

}  // namespace quorvane
