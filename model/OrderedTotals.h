// Running totals that take one value per voter in voter order, for kernels that compute several
// voters side by side as the lanes of a vector: the share kernels and the nearest-party kernels add
// their per-voter values through this one class, so every total of every kernel is summed in the same
// order, voter after voter, whatever the lane width. Like VectorLanes.h it is generic and always
// inlined, so it takes on the instruction set of the kernel it is inlined into.
#pragma once

#include "VectorLanes.h"

namespace quorvane::lanes {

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

}  // namespace quorvane::lanes
