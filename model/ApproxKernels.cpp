// The approximate kernels: single-precision lanes (16 voters per AVX-512 vector, 8 with AVX2, one on
// the scalar path), shares summed in short single-precision blocks that are then added into Doubles.
// As with the exact kernels, the body is written once over a lane type (a plain float, or a GCC
// vector type) and instantiated inside a function compiled for each instruction set. Only this file
// trades exactness for speed; the exact kernels (ShareKernels.cpp) never do, and nothing here feeds a
// result except through the bound.
//
// Reciprocal or division: the processor's approximate reciprocal refined by one Newton step (rcp14ps
// and two fused multiply-adds with AVX-512, rcpps and three operations with AVX2) was measured against
// a plain single-precision division on this machine (AMD EPYC, AVX-512; one turn of 9 trial cells,
// 10 parties and 10,000 voters, best of 7 x 500, three alternating runs on a busy machine): AVX-512
// 7.8 - 8.0 us with the reciprocal against 7.4 - 7.7 us dividing, AVX2 25 - 33 us against 22.5 - 28 us.
// The division is no slower here and is correctly rounded, so every path divides, and the bound
// counts one rounding for it.
#include "ApproxKernels.h"

#include <cmath>
#include <cstring>

#include "ShareKernels.h"
#include "VectorLanes.h"

namespace quorvane {

namespace {

typedef float TFloat8 __attribute__((vector_size(32)));
typedef float TFloat16 __attribute__((vector_size(64)));
typedef double TDouble8 __attribute__((vector_size(64)));

using lanes::Lanes;
using lanes::Load;
using lanes::Splat;

// Lanes Valid .. W - 1 set to zero (the voters past the end of a stretch).
template <class V>
[[gnu::always_inline]] inline V KeepFirst(const V& Value, int Valid) {
  if constexpr (Lanes<V> == 1) {
    return Value;  // a lane of one is always valid
  } else {
    V Index;
    for (int l = 0; l < Lanes<V>; ++l) Index[l] = static_cast<float>(l);
    return Index < Splat<V>(static_cast<float>(Valid)) ? Value : V{};
  }
}

// Adds each lane of Block to the Double of the same lane, converting exactly.
template <class V>
[[gnu::always_inline]] inline void AddToDoubles(const V& Block, double* Sums) {
  if constexpr (Lanes<V> == 1) {
    Sums[0] += static_cast<double>(Block);
  } else {
    for (int Part = 0; Part < Lanes<V> / 8; ++Part) {
      TFloat8 Floats;
      std::memcpy(&Floats, reinterpret_cast<const float*>(&Block) + 8 * Part, sizeof Floats);
      TDouble8 Doubles;
      std::memcpy(&Doubles, Sums + 8 * Part, sizeof Doubles);
      Doubles = Doubles + __builtin_convertvector(Floats, TDouble8);
      std::memcpy(Sums + 8 * Part, &Doubles, sizeof Doubles);
    }
  }
}

template <class V, int K, bool Weighted>
[[gnu::always_inline]] inline void TrialBody(const TApproxColumns& C, int Count, double* Totals) {
  constexpr int W = Lanes<V>;
  alignas(64) double Sums[K][W] = {};  // the Double sum of each trial cell's finished blocks, per lane
  V Block[K];                          // the single-precision sum of the block under way, per lane
  for (int k = 0; k < K; ++k) Block[k] = V{};
  const V Half = Splat<V>(0.5f);
  const V One = Splat<V>(1.0f);
  int Steps = 0;
  for (int j = 0; j < Count; j += W) {
    V Others = V{};
    for (int i = 0; i < C.OtherCount; ++i) Others = Others + Load<V>(C.Others[i] + j);
    const int Valid = Count - j;
    V Weight{};
    if constexpr (Weighted) Weight = Load<V>(C.Weight + j);
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
      const V Own = Load<V>(C.Own[k] + j);
      const V UtilitySum = Others + Own;
      const V Sum = UtilitySum + Half;
      const V Turnout = Sum > One ? One : Sum;
      V Share = Own * (One / UtilitySum) * Turnout;
      if constexpr (Weighted) Share = Share * Weight;
      if (Valid < W) Share = KeepFirst(Share, Valid);
      Block[k] = Block[k] + Share;
    }
    if (++Steps == ApproxBlock) {
#pragma GCC unroll 16
      for (int k = 0; k < K; ++k) {
        AddToDoubles(Block[k], Sums[k]);
        Block[k] = V{};
      }
      Steps = 0;
    }
  }
  for (int k = 0; k < K; ++k) {
    AddToDoubles(Block[k], Sums[k]);
    double Sum = 0.0;
    for (int l = 0; l < W; ++l) Sum += Sums[k][l];
    Totals[k] += Sum;
  }
}

template <class V>
[[gnu::always_inline]] inline void Trial(const TApproxColumns& C, int Count, double* Totals) {
  lanes::WithCount<1, MaxTrials>(C.OwnCount, [&](auto K) __attribute__((always_inline)) {
    if (C.Weight != nullptr)
      TrialBody<V, decltype(K)::value, true>(C, Count, Totals);
    else
      TrialBody<V, decltype(K)::value, false>(C, Count, Totals);
  });
}

void TrialScalar(const TApproxColumns& C, int Count, double* Totals) { Trial<float>(C, Count, Totals); }

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_HAS_X86_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
void TrialAvx2(const TApproxColumns& C, int Count, double* Totals) { Trial<TFloat8>(C, Count, Totals); }
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")
void TrialAvx512(const TApproxColumns& C, int Count, double* Totals) { Trial<TFloat16>(C, Count, Totals); }
#pragma GCC pop_options
#endif

}  // namespace

int ApproxLanesOf(TSimdPath Path) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return Lanes<TFloat16>;
  if (Path == TSimdPath::Avx2) return Lanes<TFloat8>;
#endif
  return Lanes<float>;
}

void FillApproxSquaredUtilities(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column,
                                int32_t Row, float* Out) {
  constexpr int Stretch = 256;
  static_assert(Stretch % ApproxLanes == 0 && Stretch % KernelLanes == 0);
  alignas(64) double Exact[Stretch];
  const int Padded = RoundUpToApproxLanes(Count);
  for (int First = 0; First < Padded; First += Stretch) {
    const int Length = Padded - First < Stretch ? Padded - First : Stretch;
    FillSquaredUtilities(Path, X + First, Y + First, Length, Column, Row, Exact);
    for (int j = 0; j < Length; ++j) Out[First + j] = static_cast<float>(Exact[j]);  // correctly rounded
  }
}

void AccumulateApproxTrialShares(TSimdPath Path, const TApproxColumns& Columns, int Count, double* Totals) {
#ifdef QUORVANE_HAS_X86_KERNELS
  if (Path == TSimdPath::Avx512) return TrialAvx512(Columns, Count, Totals);
  if (Path == TSimdPath::Avx2) return TrialAvx2(Columns, Count, Totals);
#endif
  TrialScalar(Columns, Count, Totals);
}

// The bound. Notation: u = 2^-24 (unit roundoff of single precision), v = 2^-53 (of Double), N the
// parties in play, n the voters, q_i a voter's exact squared utility for party i as the exact column
// holds it (a Double), s = q_o T(S) / S the voter's share in real arithmetic on those q_i, with
// S = sum of the q_i, T(S) = min(S + 1/2, 1), o the mover on the trial cell.
//
// Assumptions: IEEE round-to-nearest in both precisions (the default; nothing here changes the
// rounding mode); every value stays a normal number: each q_i > 2^-95 because voters lie within
// ApproxVoterReach = 2^23 of the origin and cells within columns and rows 0 .. 63 (d^2 < 2^47.1, so
// (1 + d^2)^2 < 2^94.2; the engine checks both before it prunes), hence S in (2^-95, N], 1/S below
// 2^95, every share above 2^-100 and every total below 2^21, far from underflow, overflow and from
// flush-to-zero.
// A sum of positive terms that each carry a relative error of at most e, or that is formed with m
// rounded additions, carries at most e, or gamma_m = m u / (1 - m u); first-order terms are counted
// below, and a factor 1.01 covers every product and second-order term (all first-order terms together
// stay below 10^-4, so the second-order ones are below 10^-8 of them).
//
// Single-precision share, against s:
//   each column entry f_i = fl(q_i): relative error u (one rounding)                      u each
//   S' = sum of the N entries, N - 1 rounded additions: relative error                   N u
//   T' = min(fl(S' + 1/2), 1): where S <= 1/2, T = S + 1/2 >= S; where S > 1/2, T = 1 moves
//        only if S' falls below 1/2, and then by less than |S' - S|; so T carries at most
//        S's relative error (N u), and the addition's rounding                           (N + 1) u
//   R = fl(1 / S'): relative to 1/S, S's error (N u) and the division's rounding        (N + 1) u
//   share' = fl(fl(f_o R) T'): f_o's error and two roundings                            3 u
//   summed place by place (VoterPoints.h), share' times the place's voters w: w is a whole
//        number below 2^24, exact in single precision, so one more rounding; the product stands
//        for the w equal shares of the place's voters, each carrying the same error          u
//   together (per share; the product's u is counted whether or not it is made)     (2 N + 6) u
// Sum of the shares: each lane adds at most ApproxBlock = 16 shares in single precision (15 rounded
// additions: 15 u), each block is converted to Double exactly and added to its lane's Double, the
// lanes and stretches are then added in Double: fewer than n + 64 rounded Double additions in all
// ((n + 64) v; with places, fewer still). Sums of positive terms carry the largest relative error
// of their terms whatever their order, which is why the places may be summed in an order of their own.
// The exact total it is compared with: the exact kernels form S with N - 1 additions, T with one
// more, the share with a product and a division, and add n shares in order: per share at most
// 3 N + 4 roundings of v against s, and n - 1 additions ((3 N + n + 4) v in all).
// Since every share is positive, |approximate total - sum of s| <= a * sum of s and
// |exact total - sum of s| <= b * sum of s, with a and b the sums of the terms above; and
// sum of s <= approximate total / (1 - a). So |approximate - exact| <= (a + b) / (1 - a) * approximate
// total, and (a + b) / (1 - a) <= 1.01 (a + b). Four more v cover the rounding of the interval's ends
// that the engine forms from the bound.
double ApproxErrorBound(TSimdPath, int PartyCount, int32_t VoterCount) {
  const double u = std::ldexp(1.0, -24);
  const double v = std::ldexp(1.0, -53);
  const double N = PartyCount;
  const double n = VoterCount;
  const double Approximate = ((2.0 * N + 6.0) + (ApproxBlock - 1)) * u + (n + 64.0) * v;
  const double Exact = (3.0 * N + n + 4.0) * v;
  return 1.01 * (Approximate + Exact) + 4.0 * v;
}

}  // namespace quorvane
