// The voters' places: every place once, by row then column, with its number of voters, whichever way
// the places were counted (the dense grid of a small box or the sort of a large one); listed only
// when that saves enough, else the voters themselves with no weights.
#include <gtest/gtest.h>

#include <map>

#include "HandPlacedModel.h"
#include "RandomCrowd.h"
#include "model/ApproxKernels.h"
#include "model/VoterPoints.h"

namespace quorvane {
namespace {

using TPixels = std::vector<std::pair<int, int>>;

struct TPointsCase {
  const char* Name;
  TPixels Voters;
  bool Listed;  // places rather than voters
};


TEST(VoterPoints, ListsEveryPlaceOnceByRowThenColumnWithItsVoters) {
  TPixels FarAndCrowded = testing::RandomCrowd(3, 2000, 190, 199);  // 100 places
  FarAndCrowded.push_back({-20000, 20000});          // a box far too large for a grid: sorted
  FarAndCrowded.push_back({20000, -20000});
  const TPointsCase Cases[] = {
      {"crowded on the plane", testing::RandomCrowd(1, 5000, 0, 39), true},
      {"crowded on a far box", FarAndCrowded, true},
      {"negative pixels", testing::RandomCrowd(2, 300, -12, -3), true},
      {"all on one pixel", TPixels(17, {5, 9}), true},
      {"spread, few repeats", testing::RandomCrowd(4, 1000, 0, 399), false},
      {"one voter", {{201, 187}}, false},
      {"eight voters, seven places", {{1, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 4}, {5, 5}, {6, 6}}, true},
      {"eight voters, eight places", {{1, 1}, {9, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 4}, {5, 5}, {6, 6}}, false},
      {"no voter", {}, false},
  };
  for (const TPointsCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Model = testing::HandPlacedModel(Case.Voters, {{1, 1}});
    TVoterPoints Points;
    Points.Build(Model->State);
    std::map<std::pair<int, int>, int> Expected;  // (row, column): voters
    for (const auto& [X, Y] : Case.Voters) ++Expected[{Y, X}];
    ASSERT_EQ(Points.Weights() != nullptr, Case.Listed);
    if (!Case.Listed) {
      ASSERT_EQ(Points.Count(), static_cast<int32_t>(Case.Voters.size()));
      for (std::size_t j = 0; j < Case.Voters.size(); ++j) {
        EXPECT_EQ(Points.Xs()[j], Case.Voters[j].first);
        EXPECT_EQ(Points.Ys()[j], Case.Voters[j].second);
      }
    } else {
      ASSERT_EQ(Points.Count(), static_cast<int32_t>(Expected.size()));
      int k = 0;
      for (const auto& [Place, Voters] : Expected) {
        EXPECT_EQ(Points.Xs()[k], Place.second) << k;
        EXPECT_EQ(Points.Ys()[k], Place.first) << k;
        EXPECT_EQ(Points.Weights()[k], static_cast<float>(Voters)) << k;
        ++k;
      }
    }
    // The padding up to whole vectors adds nothing: weight zero, or a zero pixel read past the end.
    for (int32_t k = Points.Count(); k < RoundUpToApproxLanes(Points.Count()); ++k) {
      EXPECT_EQ(Points.Xs()[k], 0.0);
      if (Points.Weights()) {
        EXPECT_EQ(Points.Weights()[k], 0.0f);
      }
    }
  }
}

// Built again for other voters, nothing of the earlier list survives (the engine keeps one and
// rebuilds it for every new population).
TEST(VoterPoints, ABuildForOtherVotersForgetsTheEarlierOnes) {
  TVoterPoints Points;
  auto Crowded = testing::HandPlacedModel(testing::RandomCrowd(5, 4000, 0, 20), {{1, 1}});
  Points.Build(Crowded->State);
  ASSERT_NE(Points.Weights(), nullptr);
  auto Few = testing::HandPlacedModel({{7, 8}, {7, 8}, {7, 8}}, {{1, 1}});
  Points.Build(Few->State);
  ASSERT_EQ(Points.Count(), 1);
  EXPECT_EQ(Points.Xs()[0], 7.0);
  EXPECT_EQ(Points.Ys()[0], 8.0);
  EXPECT_EQ(Points.Weights()[0], 3.0f);
  for (int k = 1; k < RoundUpToApproxLanes(1); ++k) EXPECT_EQ(Points.Weights()[k], 0.0f);
}

}  // namespace
}  // namespace quorvane
