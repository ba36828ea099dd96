// A counting sort by block, stable in voter order, so each block's list is ascending without a
// comparison sort; the blocks kept are merged through a bitmap of the voters, read word by word.
// The bounds are squared distances between a block's extent and a point, exact integers in Doubles
// within NearestVoterReach, compared strictly, so a tie is never left out.
#include "VoterBins.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace quorvane {

namespace {

int BlockOf(int32_t Pixel) { return std::clamp(Pixel / TVoterBins::BlockPixels, 0, TVoterBins::Side - 1); }

// The least squared distance between a point of box [AX0, AX1] x [AY0, AY1] and one of box B.
double Apart(double AX0, double AX1, double BX0, double BX1, double AY0, double AY1, double BY0, double BY1) {
  const double dx = std::max({BX0 - AX1, AX0 - BX1, 0.0});
  const double dy = std::max({BY0 - AY1, AY0 - BY1, 0.0});
  return dx * dx + dy * dy;
}

// The greatest squared distance from any point of the box to (PX, PY).
double Farthest(double X0, double X1, double Y0, double Y1, double PX, double PY) {
  const double dx = std::max(PX - X0, X1 - PX);
  const double dy = std::max(PY - Y0, Y1 - PY);
  return dx * dx + dy * dy;
}

}  // namespace

void TVoterBins::Build(const TModelState& State) {
  VoterCount = State.VoterCount;
  First.fill(0);
  MinX.fill(std::numeric_limits<double>::infinity());
  MinY.fill(std::numeric_limits<double>::infinity());
  MaxX.fill(-std::numeric_limits<double>::infinity());
  MaxY.fill(-std::numeric_limits<double>::infinity());
  BlockOfVoter.resize(static_cast<std::size_t>(VoterCount));
  for (int32_t j = 0; j < VoterCount; ++j) {
    const TVoter& Voter = State.Voters[j + 1];
    const int Block = BlockOf(Voter.X) * Side + BlockOf(Voter.Y);
    BlockOfVoter[static_cast<std::size_t>(j)] = Block;
    ++First[static_cast<std::size_t>(Block) + 1];
    MinX[Block] = std::min<double>(MinX[Block], Voter.X);
    MaxX[Block] = std::max<double>(MaxX[Block], Voter.X);
    MinY[Block] = std::min<double>(MinY[Block], Voter.Y);
    MaxY[Block] = std::max<double>(MaxY[Block], Voter.Y);
  }
  for (int b = 0; b < Side * Side; ++b) First[b + 1] += First[b];
  Occupied.clear();
  for (int b = 0; b < Side * Side; ++b)
    if (First[b] != First[b + 1]) Occupied.push_back(b);
  Members.resize(static_cast<std::size_t>(VoterCount));
  std::array<int32_t, Side * Side> Next{};
  std::copy_n(First.begin(), Side * Side, Next.begin());
  for (int32_t j = 0; j < VoterCount; ++j) Members[static_cast<std::size_t>(Next[BlockOfVoter[j]]++)] = j;
  Marked.assign((static_cast<std::size_t>(VoterCount) + 63) / 64, 0);
}

void TVoterBins::MaybeWon(const TNearestPoints& Others, const TNearestPoints& Trials, THugeVector<int32_t>& Voters) {
  std::fill(Marked.begin(), Marked.end(), 0);
  // The trial points' extent: no trial point is nearer to a block than the extent is.
  const double TX0 = *std::min_element(Trials.X, Trials.X + Trials.Count);
  const double TX1 = *std::max_element(Trials.X, Trials.X + Trials.Count);
  const double TY0 = *std::min_element(Trials.Y, Trials.Y + Trials.Count);
  const double TY1 = *std::max_element(Trials.Y, Trials.Y + Trials.Count);
  for (const int b : Occupied) {
    const double Closest = Apart(MinX[b], MaxX[b], TX0, TX1, MinY[b], MaxY[b], TY0, TY1);  // at best
    double Beaten = std::numeric_limits<double>::infinity();  // the nearest other party, at worst
    for (int i = 0; i < Others.Count; ++i)
      Beaten = std::min(Beaten, Farthest(MinX[b], MaxX[b], MinY[b], MaxY[b], Others.X[i], Others.Y[i]));
    if (Closest > Beaten) continue;
    for (int32_t m = First[b]; m < First[b + 1]; ++m) {
      const int32_t j = Members[static_cast<std::size_t>(m)];
      Marked[static_cast<std::size_t>(j) / 64] |= uint64_t{1} << (j % 64);
    }
  }
  for (std::size_t w = 0; w < Marked.size(); ++w)
    for (uint64_t Bits = Marked[w]; Bits != 0; Bits &= Bits - 1)
      Voters.push_back(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(Bits))));
}

}  // namespace quorvane
