// The research columns of the runner's tables, checked against the formulas worked out here from
// the table's own final cells and a small electorate whose mean point is known: the voters' mean
// point, the turnout, the mean nearest distance, each party's share and distance to the mean, and
// the start cells of a continuing run. Without voters every mean, share and distance is an empty
// field and the turnout 0. The manifest names the electorate file by its digest. The columns that
// came with the decision rules follow theirs: the turnout and shares under each vote model, the
// misery of the final cells and each party's mean share over the run's counts, worked out from the
// rows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BatchCommand.h"
#include "output/Sha256.h"

namespace quorvane {
namespace {

using testing::RunBatch;
using testing::TOutcome;
using testing::TScratchFolder;

using TRow = std::vector<std::string>;

// Rows of a table as cells, the header first; a trailing comma makes a last, empty cell.
std::vector<TRow> Table(const std::string& Text) {
  std::vector<TRow> Rows;
  std::istringstream Lines(Text);
  for (std::string Line; std::getline(Lines, Line);) {
    TRow Cells;
    std::size_t Start = 0;
    for (std::size_t Comma; (Comma = Line.find(',', Start)) != std::string::npos; Start = Comma + 1)
      Cells.push_back(Line.substr(Start, Comma - Start));
    Cells.push_back(Line.substr(Start));
    Rows.push_back(Cells);
  }
  return Rows;
}

// The cell of Row in the column named Name.
const std::string& Cell(const std::vector<TRow>& Rows, std::size_t Row, const std::string& Name) {
  const TRow& Header = Rows.at(0);
  const auto Found = std::find(Header.begin(), Header.end(), Name);
  if (Found == Header.end()) throw std::out_of_range("no column " + Name);
  return Rows.at(Row).at(static_cast<std::size_t>(Found - Header.begin()));
}

double Number(const std::string& Text) { return std::stod(Text); }

const char* const SummaryTail =
    ",effective_parties,eccentricity,first_still_round,voters,rounds_made,voter_mean_x,voter_mean_y,turnout,"
    "mean_nearest_distance,rules,vote_model,misery,avg_effective_parties,avg_eccentricity,avg_mean_nearest_distance,"
    "settled,cycle_length";
const char* const PartyHeader =
    "run,seed,distribution,voters,parties,rounds,popularity,run_in_sequence,party,start_x,start_y,final_x,final_y,"
    "votes,share,distance_to_mean,rule,mean_share,vote_model";

// Writes an electorate file of the given voters' pixels; returns its bytes.
std::string WriteElectorate(const std::filesystem::path& Path, const std::vector<std::pair<int, int>>& Voters) {
  std::string Content = "x,y\n";
  for (const auto& [X, Y] : Voters) Content += std::to_string(X) + "," + std::to_string(Y) + "\n";
  std::ofstream(Path, std::ios::binary) << Content;
  return Content;
}

TEST(ResearchTables, ColumnsFollowTheFormulasOnAnElectorateOfOurOwn) {
  TScratchFolder Folder("research");
  // Mean point (78 / 4, 478 / 4) = (19.5, 119.5); one voter beyond the plane.
  const std::vector<std::pair<int, int>> Voters = {{0, 0}, {8, 8}, {100, 60}, {-30, 410}};
  const std::string Content = WriteElectorate(Folder / "voters.csv", Voters);
  const TOutcome Run = RunBatch(Folder.Path,
                                "--seed 1 --electorate voters.csv --parties 2 --start '1,1;30,30' --rounds 3 --runs 2 "
                                "--quiet --csv rows.csv --summary summary.csv --party-summary parties.csv");
  ASSERT_EQ(Run.Status, 0) << Run.Err;

  const auto Summary = Table(testing::ReadAll(Folder / "summary.csv"));
  const auto Parties = Table(testing::ReadAll(Folder / "parties.csv"));
  const auto Rows = Table(testing::ReadAll(Folder / "rows.csv"));
  ASSERT_EQ(Summary.size(), 1u + 2);
  ASSERT_EQ(Parties.size(), 1u + 2 * 2);
  ASSERT_EQ(Rows.size(), 1u + 2 * 3 * 2);
  EXPECT_EQ(testing::ReadAll(Folder / "parties.csv").substr(0, std::string(PartyHeader).size() + 1),
            std::string(PartyHeader) + "\n");
  const std::string SummaryText = testing::ReadAll(Folder / "summary.csv");
  const std::string SummaryHeaderLine = SummaryText.substr(0, SummaryText.find('\n'));
  EXPECT_TRUE(SummaryHeaderLine.ends_with(SummaryTail)) << SummaryHeaderLine;
  EXPECT_TRUE(testing::ReadAll(Folder / "rows.csv").starts_with(
      "run,seed,distribution,parties,rounds,popularity,run_in_sequence,round,party,x,y,votes,last_votes,"
      "popularity_weight,voters,rule,vote_model\n"));
  for (std::size_t k = 1; k < Rows.size(); ++k) {
    EXPECT_EQ(Cell(Rows, k, "voters"), "4");
    EXPECT_EQ(Cell(Rows, k, "distribution"), "file");
  }

  for (std::size_t RunNo = 1; RunNo <= 2; ++RunNo) {
    SCOPED_TRACE("run " + std::to_string(RunNo));
    EXPECT_EQ(Cell(Summary, RunNo, "distribution"), "file");
    EXPECT_EQ(Cell(Summary, RunNo, "voters"), "4");
    EXPECT_EQ(Cell(Summary, RunNo, "rounds_made"), "3");
    EXPECT_EQ(Cell(Summary, RunNo, "voter_mean_x"), "19.5");
    EXPECT_EQ(Cell(Summary, RunNo, "voter_mean_y"), "119.5");
    // The party rows of this run, and the formulas on their final cells.
    double Turnout = 0.0, Distances = 0.0;
    std::vector<std::pair<int, int>> Points;
    for (std::size_t p = 1; p <= 2; ++p) {
      const std::size_t Row = 2 * (RunNo - 1) + p;
      EXPECT_EQ(Cell(Parties, Row, "run"), std::to_string(RunNo));
      EXPECT_EQ(Cell(Parties, Row, "run_in_sequence"), std::to_string(RunNo));
      EXPECT_EQ(Cell(Parties, Row, "party"), std::to_string(p));
      EXPECT_EQ(Cell(Parties, Row, "voters"), "4");
      const std::string Party = "party" + std::to_string(p);
      EXPECT_EQ(Cell(Parties, Row, "final_x"), Cell(Summary, RunNo, Party + "_x"));
      EXPECT_EQ(Cell(Parties, Row, "final_y"), Cell(Summary, RunNo, Party + "_y"));
      EXPECT_EQ(Cell(Parties, Row, "share"), Cell(Summary, RunNo, Party + "_share"));
      // The first run starts on the given cells, the second where the first ended.
      if (RunNo == 1) {
        EXPECT_EQ(Cell(Parties, Row, "start_x"), p == 1 ? "1" : "30");
        EXPECT_EQ(Cell(Parties, Row, "start_y"), p == 1 ? "1" : "30");
      } else {
        EXPECT_EQ(Cell(Parties, Row, "start_x"), Cell(Parties, Row - 2, "final_x"));
        EXPECT_EQ(Cell(Parties, Row, "start_y"), Cell(Parties, Row - 2, "final_y"));
      }
      const int X = 8 * std::stoi(Cell(Parties, Row, "final_x")) - 4;
      const int Y = 8 * std::stoi(Cell(Parties, Row, "final_y")) - 4;
      Points.emplace_back(X, Y);
      const double Distance = std::sqrt((X - 19.5) * (X - 19.5) + (Y - 119.5) * (Y - 119.5));
      EXPECT_EQ(Number(Cell(Parties, Row, "distance_to_mean")), Distance);
      Distances += Distance;
      Turnout += Number(Cell(Parties, Row, "votes"));
    }
    EXPECT_EQ(Number(Cell(Summary, RunNo, "turnout")), Turnout);
    EXPECT_GE(Turnout, 0.5 * 4);
    EXPECT_LE(Turnout, 4.0);
    EXPECT_EQ(Number(Cell(Summary, RunNo, "eccentricity")), Distances / 2);
    for (std::size_t p = 1; p <= 2; ++p)
      EXPECT_EQ(Number(Cell(Parties, 2 * (RunNo - 1) + p, "share")),
                Number(Cell(Parties, 2 * (RunNo - 1) + p, "votes")) / Turnout);
    double Nearest = 0.0;
    for (const auto& [VX, VY] : Voters) {
      double Least = 0.0;
      for (std::size_t p = 0; p < Points.size(); ++p) {
        const int dx = VX - Points[p].first, dy = VY - Points[p].second;
        const double d2 = 0.0 + dx * dx + dy * dy;
        if (p == 0 || d2 < Least) Least = d2;
      }
      Nearest += std::sqrt(Least);
    }
    EXPECT_EQ(Number(Cell(Summary, RunNo, "mean_nearest_distance")), Nearest / 4);
  }

  // The manifests say which electorate the runs used.
  const auto Manifest = nlohmann::json::parse(testing::ReadAll(Folder / "parties.csv.manifest.json"));
  EXPECT_EQ(Manifest["sweep"]["distribution"], nlohmann::json::array({"file"}));
  EXPECT_EQ(Manifest["sweep"]["voters"], nlohmann::json::array({4}));
  EXPECT_EQ(Manifest["sweep"]["electorate"]["path"], "voters.csv");
  EXPECT_EQ(Manifest["sweep"]["electorate"]["sha256"], Sha256Hex(Content));
  EXPECT_EQ(Manifest["sweep"]["start"], nlohmann::json::parse("[[1,1],[30,30]]"));
  EXPECT_EQ(Manifest["file"]["data_rows"], 4);
}

TEST(ResearchTables, WithoutVotersEveryMeanShareAndDistanceIsEmptyAndTheTurnoutZero) {
  TScratchFolder Folder("research-empty");
  const TOutcome Run =
      RunBatch(Folder.Path, "--seed 5 --voters 0 --parties 3 --rounds 40 --quiet --summary summary.csv --party-summary -");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const auto Parties = Table(Run.Out);
  ASSERT_EQ(Parties.size(), 1u + 3) << "the party table on standard output, and no log";
  const auto Summary = Table(testing::ReadAll(Folder / "summary.csv"));
  ASSERT_EQ(Summary.size(), 2u);
  for (const char* Empty : {"party1_share", "party2_share", "party3_share", "effective_parties", "eccentricity",
                            "voter_mean_x", "voter_mean_y", "mean_nearest_distance", "misery"})
    EXPECT_EQ(Cell(Summary, 1, Empty), "") << Empty;
  EXPECT_EQ(Cell(Summary, 1, "turnout"), "0");
  EXPECT_EQ(Cell(Summary, 1, "voters"), "0");
  EXPECT_EQ(Cell(Summary, 1, "rounds_made"), "1") << "no voters make exactly one round";
  for (std::size_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(Cell(Parties, p, "share"), "");
    EXPECT_EQ(Cell(Parties, p, "distance_to_mean"), "");
    EXPECT_EQ(Cell(Parties, p, "votes"), "0");
    EXPECT_EQ(Cell(Parties, p, "voters"), "0");
    EXPECT_EQ(Cell(Parties, p, "mean_share"), "");
  }
  // Under the nearest-party vote the turnout is the number of voters: none.
  const TOutcome Nearest =
      RunBatch(Folder.Path, "--seed 5 --voters 0 --parties 3 --rounds 40 --vote-model nearest --quiet --summary -");
  ASSERT_EQ(Nearest.Status, 0) << Nearest.Err;
  const auto NearestSummary = Table(Nearest.Out);
  ASSERT_EQ(NearestSummary.size(), 2u);
  EXPECT_EQ(Cell(NearestSummary, 1, "turnout"), "0");
  EXPECT_EQ(Cell(NearestSummary, 1, "misery"), "");
}

TEST(ResearchTables, TheRulesColumnsFollowTheFormulasUnderEachVoteModel) {
  TScratchFolder Folder("research-rules");
  const std::vector<std::pair<int, int>> Voters = {{0, 0}, {8, 8}, {100, 60}, {-30, 410}, {200, 200}, {390, 5}};
  WriteElectorate(Folder / "voters.csv", Voters);
  const TOutcome Run = RunBatch(Folder.Path,
                                "--seed 2 --electorate voters.csv --parties 3 --rules hunter+aggregator+climber "
                                "--vote-model probabilistic,nearest --rounds 5 --runs 2 --quiet --csv rows.csv "
                                "--summary summary.csv --party-summary parties.csv");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const auto Summary = Table(testing::ReadAll(Folder / "summary.csv"));
  const auto Parties = Table(testing::ReadAll(Folder / "parties.csv"));
  const auto Rows = Table(testing::ReadAll(Folder / "rows.csv"));
  ASSERT_EQ(Summary.size(), 1u + 4);
  ASSERT_EQ(Parties.size(), 1u + 4 * 3);
  ASSERT_EQ(Rows.size(), 1u + 4 * 5 * 3);
  const char* const RuleOf[] = {"", "hunter", "aggregator", "climber"};
  const double N = static_cast<double>(Voters.size());

  for (std::size_t RunNo = 1; RunNo <= 4; ++RunNo) {
    SCOPED_TRACE("run " + std::to_string(RunNo));
    // Runs 1 and 2 share the probabilistic vote, 3 and 4 the nearest-party vote.
    const bool Nearest = RunNo > 2;
    const std::string Model = Nearest ? "nearest" : "probabilistic";
    EXPECT_EQ(Cell(Summary, RunNo, "rules"), "hunter+aggregator+climber");
    EXPECT_EQ(Cell(Summary, RunNo, "vote_model"), Model);
    // Each count's turnout, summed in party order as the model sums it, and each party's share of it.
    std::array<double, 4> ShareSums{};
    double LastTurnout = 0.0;
    for (std::size_t Round = 0; Round < 5; ++Round) {
      double Turnout = 0.0;
      for (std::size_t p = 1; p <= 3; ++p) {
        const std::size_t Row = (RunNo - 1) * 15 + Round * 3 + p;
        EXPECT_EQ(Cell(Rows, Row, "party"), std::to_string(p));
        EXPECT_EQ(Cell(Rows, Row, "rule"), RuleOf[p]);
        EXPECT_EQ(Cell(Rows, Row, "vote_model"), Model);
        Turnout += Number(Cell(Rows, Row, "votes"));
      }
      if (Nearest) {
        EXPECT_EQ(Turnout, N) << "every voter's whole vote goes to the nearest parties";
        Turnout = N;
      }
      for (std::size_t p = 1; p <= 3; ++p)
        ShareSums[p] += Number(Cell(Rows, (RunNo - 1) * 15 + Round * 3 + p, "votes")) / Turnout;
      LastTurnout = Turnout;
    }
    EXPECT_EQ(Number(Cell(Summary, RunNo, "turnout")), LastTurnout);
    std::vector<std::pair<int, int>> Points;
    for (std::size_t p = 1; p <= 3; ++p) {
      const std::size_t Row = 3 * (RunNo - 1) + p;
      EXPECT_EQ(Cell(Parties, Row, "rule"), RuleOf[p]);
      EXPECT_EQ(Cell(Parties, Row, "vote_model"), Model);
      EXPECT_EQ(Number(Cell(Parties, Row, "share")), Number(Cell(Parties, Row, "votes")) / LastTurnout);
      EXPECT_EQ(Cell(Parties, Row, "share"), Cell(Summary, RunNo, "party" + std::to_string(p) + "_share"));
      EXPECT_EQ(Number(Cell(Parties, Row, "mean_share")), ShareSums[p] / 5);
      Points.emplace_back(8 * std::stoi(Cell(Parties, Row, "final_x")) - 4, 8 * std::stoi(Cell(Parties, Row, "final_y")) - 4);
    }
    // The voters' mean squared distance to the nearest party's point, in voter order.
    double Misery = 0.0;
    for (const auto& [VX, VY] : Voters) {
      double Least = 0.0;
      for (std::size_t p = 0; p < Points.size(); ++p) {
        const int dx = VX - Points[p].first, dy = VY - Points[p].second;
        const double d2 = 0.0 + dx * dx + dy * dy;
        if (p == 0 || d2 < Least) Least = d2;
      }
      Misery += Least;
    }
    EXPECT_EQ(Number(Cell(Summary, RunNo, "misery")), Misery / N);
  }
}

// The party table is sharded like the others: the shards' files joined in shard order, the header
// once, are the single process's file byte for byte.
TEST(ResearchTables, ThePartyTableOfShardsJoinedIsTheWholeSweeps) {
  TScratchFolder Folder("research-shards");
  const std::string Sweep = "--seeds 1..5 --voters 0,50 --parties 1,3 --rounds 4 --runs 2 --quiet ";
  ASSERT_EQ(RunBatch(Folder.Path, Sweep + "--party-summary whole.csv").Status, 0);
  for (const char* K : {"1", "2", "3"})
    ASSERT_EQ(RunBatch(Folder.Path, Sweep + "--shard " + K + "/3 --party-summary part-" + K + ".csv").Status, 0);
  const TOutcome Joined = testing::RunInFolder(
      Folder.Path, "{ head -n 1 part-1.csv; tail -q -n +2 part-1.csv part-2.csv part-3.csv; } > joined.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  const std::string Whole = testing::ReadAll(Folder / "whole.csv");
  EXPECT_EQ(Table(Whole).size(), 1u + 5 * 2 * (1 + 3) * 2);
  EXPECT_EQ(testing::ReadAll(Folder / "joined.csv"), Whole);
}

}  // namespace
}  // namespace quorvane
