// The decision rules and the vote models through the runner, as a user gives them: each party
// follows the rule its place in a rule set names, stickers stand still from the first round,
// predators end on one cell, and giving the defaults by name changes no byte of any table.
// What the rules do move by move is the engine's to test; here it is that the runner's settings
// reach the right parties.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BatchCommand.h"

namespace quorvane {
namespace {

using testing::RunBatch;
using testing::TOutcome;
using testing::TScratchFolder;

// A table's rows as cells by column name.
class TTable {
 public:
  explicit TTable(const std::string& Text) {
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);) {
      std::vector<std::string> Cells;
      std::size_t Start = 0;
      for (std::size_t Comma; (Comma = Line.find(',', Start)) != std::string::npos; Start = Comma + 1)
        Cells.push_back(Line.substr(Start, Comma - Start));
      Cells.push_back(Line.substr(Start));
      Rows.push_back(std::move(Cells));
    }
  }
  std::size_t Size() const { return Rows.empty() ? 0 : Rows.size() - 1; }
  // Row k from 1, in the column named Name.
  const std::string& operator()(std::size_t k, const std::string& Name) const {
    const std::vector<std::string>& Header = Rows.at(0);
    for (std::size_t c = 0; c < Header.size(); ++c)
      if (Header[c] == Name) return Rows.at(k).at(c);
    throw std::out_of_range("no column " + Name);
  }

 private:
  std::vector<std::vector<std::string>> Rows;
};

TTable Written(const TScratchFolder& Folder, const char* Name) { return TTable(testing::ReadAll(Folder / Name)); }

TEST(DecisionRules, StickersStandStillFromTheFirstRound) {
  TScratchFolder Folder("stickers");
  const TOutcome Run = RunBatch(Folder.Path,
                                "--seeds 1..4 --voters 500 --parties 1,3,10 --rounds 50 --rules sticker "
                                "--vote-model probabilistic,nearest --stop-when-still --quiet --summary summary.csv "
                                "--party-summary parties.csv");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const TTable Summary = Written(Folder, "summary.csv"), Parties = Written(Folder, "parties.csv");
  ASSERT_EQ(Summary.Size(), 4u * 3 * 2);
  ASSERT_EQ(Parties.Size(), 4u * (1 + 3 + 10) * 2);
  for (std::size_t k = 1; k <= Summary.Size(); ++k) {
    SCOPED_TRACE("run " + Summary(k, "run"));
    EXPECT_EQ(Summary(k, "rules"), "sticker");
    EXPECT_EQ(Summary(k, "rounds_made"), "1");
    EXPECT_EQ(Summary(k, "first_still_round"), "1");
  }
  for (std::size_t k = 1; k <= Parties.Size(); ++k) {
    SCOPED_TRACE("run " + Parties(k, "run") + ", party " + Parties(k, "party"));
    EXPECT_EQ(Parties(k, "rule"), "sticker");
    EXPECT_EQ(Parties(k, "final_x"), Parties(k, "start_x"));
    EXPECT_EQ(Parties(k, "final_y"), Parties(k, "start_y"));
  }
}

TEST(DecisionRules, PredatorsEndOnOneCell) {
  TScratchFolder Folder("predators");
  const TOutcome Run = RunBatch(Folder.Path,
                                "--seeds 1..5 --distribution unimodal,flat --voters 400 --parties 2,5,10 --rounds 200 "
                                "--rules predator --vote-model probabilistic,nearest --quiet --summary summary.csv");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const TTable Summary = Written(Folder, "summary.csv");
  ASSERT_EQ(Summary.Size(), 5u * 2 * 3 * 2);
  for (std::size_t k = 1; k <= Summary.Size(); ++k) {
    SCOPED_TRACE("run " + Summary(k, "run") + ", " + Summary(k, "parties") + " parties, " + Summary(k, "vote_model"));
    std::set<std::pair<std::string, std::string>> Cells;
    for (int p = 1; p <= std::stoi(Summary(k, "parties")); ++p) {
      const std::string Party = "party" + std::to_string(p);
      Cells.insert({Summary(k, Party + "_x"), Summary(k, Party + "_y")});
    }
    EXPECT_EQ(Cells.size(), 1u);
  }
}

// Party p follows the p-th rule: the stickers of sticker+hunter+sticker never leave their cells,
// the hunter between them moves (it always moves unless the grid's edge is in its way).
TEST(DecisionRules, EachPartyFollowsTheRuleOfItsPlaceInTheSet) {
  TScratchFolder Folder("per-party");
  const TOutcome Run = RunBatch(Folder.Path,
                                "--seeds 3,4 --voters 300 --parties 3 --rounds 12 --rules sticker+hunter+sticker "
                                "--vote-model nearest,probabilistic --quiet --csv rows.csv --party-summary parties.csv");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const TTable Rows = Written(Folder, "rows.csv"), Parties = Written(Folder, "parties.csv");
  ASSERT_EQ(Rows.Size(), 2u * 2 * 12 * 3);
  for (std::size_t Run = 0; Run < 4; ++Run) {
    SCOPED_TRACE("run " + std::to_string(Run + 1));
    int HunterMoves = 0;
    for (int p = 1; p <= 3; ++p) {
      const std::size_t Summary = Run * 3 + static_cast<std::size_t>(p);
      std::string X = Parties(Summary, "start_x"), Y = Parties(Summary, "start_y");
      EXPECT_EQ(Parties(Summary, "rule"), p == 2 ? "hunter" : "sticker");
      for (std::size_t Round = 0; Round < 12; ++Round) {
        const std::size_t k = Run * 36 + Round * 3 + static_cast<std::size_t>(p);
        ASSERT_EQ(Rows(k, "party"), std::to_string(p));
        EXPECT_EQ(Rows(k, "rule"), p == 2 ? "hunter" : "sticker");
        EXPECT_EQ(Rows(k, "vote_model"), Run < 2 ? "nearest" : "probabilistic");
        if (p != 2) {
          EXPECT_EQ(Rows(k, "x"), X) << "round " << Round + 1;
          EXPECT_EQ(Rows(k, "y"), Y) << "round " << Round + 1;
        } else if (Rows(k, "x") != X || Rows(k, "y") != Y) {
          ++HunterMoves;
        }
        X = Rows(k, "x");
        Y = Rows(k, "y");
      }
    }
    EXPECT_GE(HunterMoves, 6) << "the hunter moves on most of its turns";
  }
}

// The defaults given by name are the defaults: every table the same bytes, and the manifests' sweep
// the same description.
TEST(DecisionRules, TheDefaultsGivenByNameChangeNoByte) {
  TScratchFolder Folder("defaults");
  const std::string Sweep = "--seeds 1..3 --parties 2,4 --rounds 20 --quiet ";
  const std::string Tables = "--csv rows-%.csv --summary summary-%.csv --party-summary parties-%.csv";
  const auto Named = [&Tables](const std::string& Tag) {
    std::string Text = Tables;
    for (std::size_t At; (At = Text.find('%')) != std::string::npos;) Text.replace(At, 1, Tag);
    return Text;
  };
  ASSERT_EQ(RunBatch(Folder.Path, Sweep + Named("plain")).Status, 0);
  const TOutcome Given = RunBatch(Folder.Path, Sweep + "--rules climber --vote-model probabilistic " + Named("given"));
  ASSERT_EQ(Given.Status, 0) << Given.Err;
  for (const char* Table : {"rows", "summary", "parties"}) {
    SCOPED_TRACE(Table);
    const std::string Plain = testing::ReadAll(Folder / (std::string(Table) + "-plain.csv"));
    EXPECT_FALSE(Plain.empty());
    EXPECT_EQ(testing::ReadAll(Folder / (std::string(Table) + "-given.csv")), Plain);
  }
  const auto SweepOf = [&Folder](const std::string& Name) {
    return nlohmann::json::parse(testing::ReadAll(Folder / (Name + ".manifest.json")))["sweep"];
  };
  const nlohmann::json Plain = SweepOf("summary-plain.csv");
  EXPECT_EQ(SweepOf("summary-given.csv"), Plain);
  EXPECT_EQ(Plain["rules"], nlohmann::json::parse(R"(["climber"])"));
  EXPECT_EQ(Plain["vote_model"], nlohmann::json::parse(R"(["probabilistic"])"));
}

}  // namespace
}  // namespace quorvane
