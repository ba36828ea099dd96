// Counting voters per place is done on a dense grid over the voters' bounding box when the box is
// small against the voters (every drawn electorate: the box is the 400 x 400 plane or close to it),
// which costs one pass over the voters and one over the box; an electorate spread over a large box
// (a file may place voters anywhere within ±20,000) is sorted instead. Both list the places by row,
// then column, so the list depends on the voters alone, never on the way it was made.
#include "VoterPoints.h"

#include <algorithm>
#include <cstdlib>

#include "ApproxKernels.h"

namespace quorvane {

namespace {

// Placing a voter on a place of its own costs the kernels a weight's read and a product; listing
// places pays when it leaves at most this share of the voters.
constexpr int64_t WorthNumerator = 7, WorthDenominator = 8;

// The dense grid is used while the box has at most this many pixels per voter (and at least the
// plane's worth for small electorates).
constexpr int64_t GridPixelsPerVoter = 4;
constexpr int64_t GridLeastPixels = 400 * 400;

}  // namespace

void TVoterPoints::Build(const TModelState& State) {
  const int32_t Count = State.VoterCount;
  // The bounding box in a loop without branches, which the compiler vectorizes.
  const int32_t* Pairs = State.Voters.Pairs();
  int32_t MinX = Count > 0 ? Pairs[0] : 0, MaxX = MinX, MinY = Count > 0 ? Pairs[1] : 0, MaxY = MinY;
  for (std::size_t k = 0; k < 2 * static_cast<std::size_t>(Count); k += 2) {
    MinX = std::min(MinX, Pairs[k]);
    MaxX = std::max(MaxX, Pairs[k]);
    MinY = std::min(MinY, Pairs[k + 1]);
    MaxY = std::max(MaxY, Pairs[k + 1]);
  }
  FarthestPixel = std::max({std::abs(int64_t{MinX}), std::abs(int64_t{MaxX}), std::abs(int64_t{MinY}),
                            std::abs(int64_t{MaxY})});
  const int64_t Width = int64_t{MaxX} - MinX + 1, Height = int64_t{MaxY} - MinY + 1;
  const int64_t Pixels = Count == 0 ? 0 : Width * Height;

  // Places by row, then column, with their voters.
  Places.clear();
  Voters.clear();
  const std::size_t MostPlaces = static_cast<std::size_t>(std::min<int64_t>(Count, std::max<int64_t>(Pixels, 0)));
  Places.reserve(MostPlaces);  // mapped, not touched: the list's pages fault in as it grows, once
  Voters.reserve(MostPlaces);
  const auto Listed = [&](int32_t PlaceX, int32_t PlaceY, int32_t On) {
    Places.push_back({PlaceX, PlaceY});
    Voters.push_back(On);
  };
  if (Pixels <= std::max(GridLeastPixels, GridPixelsPerVoter * Count)) {
    Grid.assign(static_cast<std::size_t>(Pixels), 0);
    for (int32_t j = 1; j <= Count; ++j)
      ++Grid[static_cast<std::size_t>((int64_t{State.Voters[j].Y} - MinY) * Width + (State.Voters[j].X - MinX))];
    for (int64_t Pixel = 0; Pixel < Pixels; ++Pixel)
      if (const int32_t On = Grid[static_cast<std::size_t>(Pixel)]; On > 0)
        Listed(static_cast<int32_t>(MinX + Pixel % Width), static_cast<int32_t>(MinY + Pixel / Width), On);
  } else {
    Keys.resize(static_cast<std::size_t>(Count));
    for (int32_t j = 1; j <= Count; ++j)
      Keys[static_cast<std::size_t>(j - 1)] = (static_cast<uint64_t>(static_cast<uint32_t>(State.Voters[j].Y) ^ 0x80000000u) << 32) |
                                              (static_cast<uint32_t>(State.Voters[j].X) ^ 0x80000000u);
    std::sort(Keys.begin(), Keys.end());
    for (std::size_t First = 0; First < Keys.size();) {
      std::size_t Last = First + 1;
      while (Last < Keys.size() && Keys[Last] == Keys[First]) ++Last;
      Listed(static_cast<int32_t>(static_cast<uint32_t>(Keys[First]) ^ 0x80000000u),
             static_cast<int32_t>(static_cast<uint32_t>(Keys[First] >> 32) ^ 0x80000000u),
             static_cast<int32_t>(Last - First));
      First = Last;
    }
  }

  const bool Merge = static_cast<int64_t>(Places.size()) * WorthDenominator <= int64_t{Count} * WorthNumerator;
  PointCount = Merge ? static_cast<int32_t>(Places.size()) : Count;
  const std::size_t Length = static_cast<std::size_t>(RoundUpToApproxLanes(PointCount));
  X.assign(Length, 0.0);
  Y.assign(Length, 0.0);
  Weight.clear();
  if (Merge) {
    Weight.assign(Length, 0.0f);
    for (std::size_t k = 0; k < Places.size(); ++k) {
      X[k] = Places[k].X;
      Y[k] = Places[k].Y;
      Weight[k] = static_cast<float>(Voters[k]);  // at most MaxVoters < 2^24: exact
    }
  } else {
    for (int32_t j = 0; j < Count; ++j) {
      X[static_cast<std::size_t>(j)] = State.Voters[j + 1].X;
      Y[static_cast<std::size_t>(j)] = State.Voters[j + 1].Y;
    }
  }
}

}  // namespace quorvane
