// The CSV writer of the tables, field by field: each number must read back as the value the run
// had, a missing number must be an empty field, and every line must have the header's fields,
// since readers find a column by its place in the header.
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RuleSets.h"
#include "experiment/RuleSet.h"
#include "experiment/Sweep.h"
#include "experiment/TableCsv.h"

namespace quorvane {
namespace {

std::vector<std::string> Fields(std::string Line) {
  if (!Line.empty() && Line.back() == '\n') Line.pop_back();
  std::vector<std::string> Found;
  std::stringstream Stream(Line);
  std::string Field;
  while (std::getline(Stream, Field, ',')) Found.push_back(Field);
  if (!Line.empty() && Line.back() == ',') Found.emplace_back();
  return Found;
}

// The row's one line, its fields by the header's names.
template <typename TRow>
std::map<std::string, std::string> Written(const std::string& Header, const TRow& Row) {
  std::string Text;
  AppendCsv(Text, std::vector<TRow>{Row});
  EXPECT_EQ(Text.find('\n'), Text.size() - 1) << "one line per row";
  const std::vector<std::string> Names = Fields(Header), Values = Fields(Text);
  EXPECT_EQ(Values.size(), Names.size()) << Text;
  std::map<std::string, std::string> ByName;
  for (std::size_t i = 0; i < Names.size() && i < Values.size(); ++i) ByName[Names[i]] = Values[i];
  return ByName;
}

double ReadBack(const std::string& Text) {
  double Value = 0.0;
  const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  EXPECT_TRUE(Result.ec == std::errc() && Result.ptr == Text.data() + Text.size()) << Text;
  return Value;
}

TEST(TableCsv, EachHeaderNamesItsColumnsOnceInOneLine) {
  for (const std::string* Header : {&CsvHeader(), &SummaryHeader(), &PartySummaryHeader()}) {
    ASSERT_EQ(Header->find('\n'), Header->size() - 1) << *Header;
    const std::vector<std::string> Names = Fields(*Header);
    std::map<std::string, int> Seen;
    for (const std::string& Name : Names) EXPECT_EQ(++Seen[Name], 1) << Name << " in " << *Header;
    EXPECT_EQ(Names.front(), "run");
  }
}

// The columns of the rules and the vote model (and the research numbers added with them, then the
// long-run columns) close each table's row, after every column the tables had before, which keep
// their places.
TEST(TableCsv, TheColumnsAddedWithTheRulesCloseEachRow) {
  std::string Parties;
  for (int p = 1; p <= MaxParties; ++p) {
    const std::string Party = "party" + std::to_string(p);
    Parties += Party + "_x," + Party + "_y," + Party + "_share,";
  }
  EXPECT_EQ(CsvHeader(),
            "run,seed,distribution,parties,rounds,popularity,run_in_sequence,round,party,x,y,votes,last_votes,"
            "popularity_weight,voters,rule,vote_model\n");
  EXPECT_EQ(SummaryHeader(),
            "run,seed,distribution,parties,rounds,popularity,run_in_sequence," + Parties +
                "effective_parties,eccentricity,first_still_round,voters,rounds_made,voter_mean_x,voter_mean_y,"
                "turnout,mean_nearest_distance,rules,vote_model,misery,avg_effective_parties,avg_eccentricity,"
                "avg_mean_nearest_distance,settled,cycle_length\n");
  EXPECT_EQ(PartySummaryHeader(),
            "run,seed,distribution,voters,parties,rounds,popularity,run_in_sequence,party,start_x,start_y,final_x,"
            "final_y,votes,share,distance_to_mean,rule,mean_share,vote_model\n");
}

// A row names its own party's rule, a summary the whole set as the settings write it.
TEST(TableCsv, TheRulesAndTheVoteModelAreWrittenAsTheSettingsNameThem) {
  using enum TPartyRule;
  const TRuleSet Three = RuleSetOf({Hunter, Aggregator, Predator});
  const std::pair<int, const char*> Parties[] = {{1, "hunter"}, {2, "aggregator"}, {3, "predator"}};
  for (const auto& [Party, Word] : Parties) {
    TRoundRow Row;
    Row.Party = Party;
    Row.Settings.Parties = 3;
    Row.Settings.Rules = Three;
    Row.Settings.VoteModel = TVoteModel::Nearest;
    const auto Line = Written(CsvHeader(), Row);
    EXPECT_EQ(Line.at("rule"), Word);
    EXPECT_EQ(Line.at("vote_model"), "nearest");
    TPartySummaryRow PartyRow;
    PartyRow.Party = Party;
    PartyRow.Settings = Row.Settings;
    PartyRow.MeanShare = 0.125 * Party;
    const auto PartyLine = Written(PartySummaryHeader(), PartyRow);
    EXPECT_EQ(PartyLine.at("rule"), Word);
    EXPECT_EQ(PartyLine.at("vote_model"), "nearest");
    EXPECT_EQ(ReadBack(PartyLine.at("mean_share")), 0.125 * Party);
  }
  TRunSummaryRow Summary;
  Summary.Settings.Parties = 3;
  Summary.Settings.Rules = Three;
  Summary.Misery = 1234.5;
  auto Line = Written(SummaryHeader(), Summary);
  EXPECT_EQ(Line.at("rules"), "hunter+aggregator+predator");
  EXPECT_EQ(Line.at("vote_model"), "probabilistic");
  EXPECT_EQ(Line.at("misery"), "1234.5");
  // The long-run columns: a yes or no as R reads a logical (pandas a bool), a missing average or cycle as
  // nothing.
  EXPECT_EQ(Line.at("settled"), "FALSE");
  EXPECT_EQ(Line.at("cycle_length"), "");
  EXPECT_EQ(Line.at("avg_eccentricity"), "");
  Summary.LongRun = {.AverageEffectiveParties = 2.5, .AverageEccentricity = 0.375, .AverageMeanNearestDistance = 17.0,
                     .Settled = true, .CycleLength = 12};
  Line = Written(SummaryHeader(), Summary);
  EXPECT_EQ(Line.at("avg_effective_parties"), "2.5");
  EXPECT_EQ(Line.at("avg_eccentricity"), "0.375");
  EXPECT_EQ(Line.at("avg_mean_nearest_distance"), "17");
  EXPECT_EQ(Line.at("settled"), "TRUE");
  EXPECT_EQ(Line.at("cycle_length"), "12");
  // One rule for every party, and a run without voters: no misery, no mean share.
  Summary.Settings.Rules = RuleSetOf({Sticker});
  Summary.Misery.reset();
  Line = Written(SummaryHeader(), Summary);
  EXPECT_EQ(Line.at("rules"), "sticker");
  EXPECT_EQ(Line.at("misery"), "");
  TPartySummaryRow Empty;
  Empty.Party = 2;
  Empty.Settings.Rules = RuleSetOf({Sticker});
  EXPECT_EQ(Written(PartySummaryHeader(), Empty).at("rule"), "sticker");
  EXPECT_EQ(Written(PartySummaryHeader(), Empty).at("mean_share"), "");
}

// Numbers whose shortest text is not the obvious one, and whole doubles, which are written
// without a fraction as a count would be.
TEST(TableCsv, ARealIsTheShortestTextThatReadsBackAsTheSameDouble) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {0.1, "0.1"},           {1.0, "1"},           {2500.0, "2500"},  {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "1e-07"},        {1.0 / 3.0, "0.3333333333333333"},     {-4.25, "-4.25"},
      {123456789.125, "123456789.125"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(NumberText(Case.Value), Case.Text);
    TRoundRow Row;
    Row.Votes = Case.Value;
    Row.LastVotes = -Case.Value;
    const auto Line = Written(CsvHeader(), Row);
    EXPECT_EQ(Line.at("votes"), Case.Text);
    EXPECT_EQ(ReadBack(Line.at("votes")), Case.Value);
    EXPECT_EQ(ReadBack(Line.at("last_votes")), -Case.Value);
  }
}

TEST(TableCsv, TheSettingsBlockIsWrittenAsNumbersAndWords) {
  TPartySummaryRow Row;
  Row.Settings = {.Run = 12345678901ull, .Seed = 4294967295u, .FromFile = true, .Voters = 7, .Parties = 3,
                  .Rounds = 200, .Popularity = TPopularity::VotesDependent, .RunInSequence = 2};
  const auto Line = Written(PartySummaryHeader(), Row);
  EXPECT_EQ(Line.at("run"), "12345678901");
  EXPECT_EQ(Line.at("seed"), "4294967295");
  EXPECT_EQ(Line.at("distribution"), "file");
  EXPECT_EQ(Line.at("voters"), "7");
  EXPECT_EQ(Line.at("parties"), "3");
  EXPECT_EQ(Line.at("rounds"), "200");
  EXPECT_EQ(Line.at("popularity"), "votes");
  EXPECT_EQ(Line.at("run_in_sequence"), "2");
  Row.Settings.FromFile = false;
  Row.Settings.Distribution = TDistribution::Bimodal;
  Row.Settings.Popularity = TPopularity::Constant;
  EXPECT_EQ(Written(PartySummaryHeader(), Row).at("distribution"), "bimodal");
  EXPECT_EQ(Written(PartySummaryHeader(), Row).at("popularity"), "constant");
}

// A run with fewer parties than the table has room for, without voters and never still: the
// numbers it does not have are empty fields, the ones it has are written.
TEST(TableCsv, AMissingNumberIsAnEmptyField) {
  TRunSummaryRow Row;
  Row.Settings.Parties = 2;
  Row.X = {0, 11, 12, 13};
  Row.Y = {0, 21, 22, 23};
  Row.Share = {std::nullopt, 0.25, std::nullopt, 0.5};
  Row.RoundsMade = 50;
  auto Line = Written(SummaryHeader(), Row);
  EXPECT_EQ(Line.at("party1_x"), "11");
  EXPECT_EQ(Line.at("party2_y"), "22");
  EXPECT_EQ(Line.at("party1_share"), "0.25");
  EXPECT_EQ(Line.at("party2_share"), "");
  for (const char* Name : {"party3_x", "party3_y", "party3_share", "party10_x", "first_still_round", "voter_mean_x",
                           "voter_mean_y", "effective_parties", "eccentricity", "mean_nearest_distance"})
    EXPECT_EQ(Line.at(Name), "") << Name;
  EXPECT_EQ(Line.at("rounds_made"), "50");
  EXPECT_EQ(Line.at("turnout"), "0");
  Row.FirstStillRound = 7;
  Row.VoterMeanX = 199.5;
  Line = Written(SummaryHeader(), Row);
  EXPECT_EQ(Line.at("first_still_round"), "7");
  EXPECT_EQ(Line.at("voter_mean_x"), "199.5");
  EXPECT_EQ(Line.at("voter_mean_y"), "");
}

// Rows written together are the lines of each row written alone, whichever of their settings
// change from one row to the next.
TEST(TableCsv, RowsTogetherAreTheLinesOfEachRowAlone) {
  std::vector<TRoundRow> Rows(8);
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    Rows[i].Party = static_cast<int32_t>(i + 1);
    Rows[i].Votes = 0.5 * static_cast<double>(i);
  }
  Rows[2].Settings.Run = 2;
  Rows[3].Settings.Run = 2;
  Rows[4].Settings.Seed = 9;
  Rows[5].Settings.Distribution = TDistribution::Flat;
  Rows[6].Settings.Popularity = TPopularity::VotesDependent;
  Rows[7].Settings.Voters = 5;
  Rows[3].Settings.VoteModel = TVoteModel::Nearest;
  Rows[5].Settings.Rules = RuleSetOf({TPartyRule::Hunter, TPartyRule::Sticker});
  Rows[6].Settings.Rules = RuleSetOf({TPartyRule::Hunter, TPartyRule::Sticker});
  std::string Together, Alone;
  AppendCsv(Together, Rows);
  for (const TRoundRow& Row : Rows) AppendCsv(Alone, std::vector<TRoundRow>{Row});
  EXPECT_EQ(Together, Alone);
  std::vector<TPartySummaryRow> Parties(3);
  Parties[1].Settings.Voters = 7;
  Parties[2].Settings.RunInSequence = 3;
  Together.clear();
  Alone.clear();
  AppendCsv(Together, Parties);
  for (const TPartySummaryRow& Row : Parties) AppendCsv(Alone, std::vector<TPartySummaryRow>{Row});
  EXPECT_EQ(Together, Alone);
  EXPECT_EQ(Fields(Together.substr(Together.find('\n') + 1)).at(3), "7") << "the voters sit in the settings";
}

}  // namespace
}  // namespace quorvane
