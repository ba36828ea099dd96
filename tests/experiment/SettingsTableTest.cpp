// The settings table has two readers, the runner's command line (CLI11 finding the flags) and
// ReadSettings (the Python package's keywords), and they must agree value for value and word for
// word. So every case here goes through both with the same texts, and its expectation is written
// once, with the settings' names as placeholders that each front end's namer fills in. The rest
// checks what every row must have, so that a new row missing a piece fails here rather than in one
// front end, and the mapping from a sweep item to the engine's settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RuleSets.h"
#include "experiment/ExperimentSettings.h"
#include "experiment/SettingsTable.h"
#include "output/Sha256.h"
#include "runner/CommandLine.h"
#include "output/SweepManifest.h"

namespace quorvane {
namespace {

using TGiven = std::vector<std::pair<std::string, std::vector<std::string>>>;

std::string Keyword(std::string_view Name) { return std::string(Name); }

// Template with every "{name}" replaced by Name(name).
std::string Render(const std::string& Template, const TSettingNamer& Name) {
  std::string Text;
  std::size_t At = 0;
  while (true) {
    const std::size_t Open = Template.find('{', At);
    if (Open == std::string::npos) return Text + Template.substr(At);
    const std::size_t Close = Template.find('}', Open);
    Text += Template.substr(At, Open - At) + Name(Template.substr(Open + 1, Close - Open - 1));
    At = Close + 1;
  }
}

// A small electorate file of three voters, written once per test process and removed when it ends;
// the process's number in its name keeps the tests that ctest runs side by side from sharing it.
class TElectorateFile {
 public:
  TElectorateFile() : Path(testing::TempDir() + "settings-table-voters-" + std::to_string(::getpid()) + ".csv") {
    std::ofstream(Path) << "x,y\n0,0\n-20000,20000\n17,-3\n";
  }
  ~TElectorateFile() { std::remove(Path.c_str()); }
  const std::string Path;
};

const std::string& ElectorateFile() {
  static const TElectorateFile File;
  return File.Path;
}

// The texts as the runner's arguments: a switch is its flag alone.
std::vector<std::string> AsArguments(const TGiven& Given) {
  std::vector<std::string> Arguments;
  for (const auto& [Name, Texts] : Given) {
    for (const std::string& Text : Texts) {
      Arguments.push_back(FlagName(Name));
      if (Setting(Name).Kind != TSetting::TKind::Switch) Arguments.push_back(Text);
    }
  }
  return Arguments;
}

std::string Line(const TGiven& Given) {
  std::string Text;
  for (const std::string& Argument : AsArguments(Given)) Text += Argument + " ";
  return Text;
}

// Every typed field a reader fills.
void ExpectSameSettings(const TExperimentSettings& Got, const TExperimentSettings& Expected) {
  EXPECT_EQ(Got.Axes.Seeds, Expected.Axes.Seeds);
  EXPECT_EQ(Got.Axes.Distributions, Expected.Axes.Distributions);
  EXPECT_EQ(Got.Axes.Voters, Expected.Axes.Voters);
  EXPECT_EQ(Got.Axes.Parties, Expected.Axes.Parties);
  EXPECT_EQ(Got.Axes.Rounds, Expected.Axes.Rounds);
  EXPECT_EQ(Got.Axes.PopularityRules, Expected.Axes.PopularityRules);
  EXPECT_EQ(Got.Axes.RuleSets, Expected.Axes.RuleSets);
  EXPECT_EQ(Got.Axes.VoteModels, Expected.Axes.VoteModels);
  EXPECT_EQ(Got.Axes.FromFile, Expected.Axes.FromFile);
  EXPECT_EQ(Got.SeedFromClock, Expected.SeedFromClock);
  EXPECT_EQ(Got.ElectoratePath, Expected.ElectoratePath);
  EXPECT_EQ(Got.ElectorateSha256, Expected.ElectorateSha256);
  EXPECT_EQ(Got.Electorate == nullptr, Expected.Electorate == nullptr);
  if (Got.Electorate && Expected.Electorate) {
    EXPECT_EQ(Got.Electorate->XY, Expected.Electorate->XY);
  }
  EXPECT_EQ(Got.StartCells, Expected.StartCells);
  EXPECT_EQ(Got.StopWhenStill, Expected.StopWhenStill);
  EXPECT_EQ(Got.Runs, Expected.Runs);
  EXPECT_EQ(Got.Threads, Expected.Threads);
  EXPECT_EQ(Got.CacheBytes, Expected.CacheBytes);
  EXPECT_EQ(Got.ShardIndex, Expected.ShardIndex);
  EXPECT_EQ(Got.ShardCount, Expected.ShardCount);
}

struct TAcceptedCase {
  TGiven Given;
  std::function<void(TExperimentSettings&)> Expect;  // applied to the defaults
};

TEST(SettingsTable, BothFrontEndsReadTheSameTypedSettings) {
  using enum TDistribution;
  using enum TPopularity;
  using enum TPartyRule;
  using enum TVoteModel;
  const std::string Voters = ElectorateFile();
  const TAcceptedCase Cases[] = {
      {{}, [](auto&) {}},
      {{{"seed", {"7"}}}, [](auto& S) { S.Axes.Seeds = {7}; }},
      {{{"seed", {"4294967295"}}}, [](auto& S) { S.Axes.Seeds = {4294967295u}; }},
      {{{"seeds", {"3..5,1"}}}, [](auto& S) { S.Axes.Seeds = {3, 4, 5, 1}; }},
      {{{"distribution", {"flat,unimodal"}}, {"popularity", {"votes,constant"}}},
       [](auto& S) {
         S.Axes.Distributions = {Flat, Unimodal};
         S.Axes.PopularityRules = {VotesDependent, Constant};
       }},
      // Each occurrence of an axis adds its values, in order.
      {{{"parties", {"10,2,1"}}}, [](auto& S) { S.Axes.Parties = {10, 2, 1}; }},
      {{{"voters", {"0,1000000"}}, {"rounds", {"1,1000000"}}},
       [](auto& S) {
         S.Axes.Voters = {0, 1000000};
         S.Axes.Rounds = {1, 1000000};
       }},
      {{{"parties", {"3"}}, {"start", {"1,1;50,50;25,3"}}},
       [](auto& S) {
         S.Axes.Parties = {3};
         S.StartCells = {{1, 1}, {50, 50}, {25, 3}};
       }},
      // A rule set names one rule for every party, or one per party; the sets of one text and of
      // each occurrence are taken in order.
      {{{"rules", {"hunter,climber+sticker"}}, {"parties", {"2"}}},
       [](auto& S) {
         S.Axes.RuleSets = {RuleSetOf({Hunter}), RuleSetOf({Climber, Sticker})};
         S.Axes.Parties = {2};
       }},
      {{{"rules", {"predator,aggregator,sticker"}}},
       [](auto& S) { S.Axes.RuleSets = {RuleSetOf({Predator}), RuleSetOf({Aggregator}), RuleSetOf({Sticker})}; }},
      {{{"parties", {"10"}},
        {"rules", {"climber+sticker+aggregator+hunter+predator+predator+hunter+aggregator+sticker+climber"}}},
       [](auto& S) {
         S.Axes.Parties = {10};
         S.Axes.RuleSets = {RuleSetOf({Climber, Sticker, Aggregator, Hunter, Predator, Predator, Hunter, Aggregator,
                                   Sticker, Climber})};
       }},
      {{{"vote_model", {"nearest,probabilistic"}}}, [](auto& S) { S.Axes.VoteModels = {Nearest, Probabilistic}; }},
      {{{"parties", {"4"}},
        {"popularity", {"constant"}},
        {"rules", {"hunter+aggregator+predator+sticker"}},
        {"vote_model", {"nearest"}}},
       [](auto& S) {
         S.Axes.Parties = {4};
         S.Axes.RuleSets = {RuleSetOf({Hunter, Aggregator, Predator, Sticker})};
         S.Axes.VoteModels = {Nearest};
       }},
      // Popularity by votes with the probabilistic vote: the model's own case.
      {{{"vote_model", {"probabilistic"}}, {"popularity", {"votes"}}},
       [](auto& S) { S.Axes.PopularityRules = {VotesDependent}; }},
      {{{"stop_when_still", {"on"}}}, [](auto& S) { S.StopWhenStill = true; }},
      {{{"runs", {"1000000"}}, {"threads", {"256"}}, {"cache_mb", {"0"}}, {"shard", {"2/5"}}},
       [](auto& S) {
         S.Runs = 1000000;
         S.Threads = 256;
         S.CacheBytes = 0;
         S.ShardIndex = 2;
         S.ShardCount = 5;
       }},
      {{{"cache_mb", {"1048576"}}}, [](auto& S) { S.CacheBytes = std::size_t{1} << 40; }},
      // The file decides the voters; the distribution is a placeholder no run uses.
      {{{"electorate", {Voters}}, {"parties", {"2"}}},
       [&Voters](auto& S) {
         S.Axes.Parties = {2};
         S.Axes.Voters = {3};
         S.Axes.FromFile = true;
         S.ElectoratePath = Voters;
         TElectorate File;
         File.XY = {0, 0, -20000, 20000, 17, -3};
         S.Electorate = std::make_shared<const TElectorate>(File);
         S.ElectorateSha256 = Sha256Hex("x,y\n0,0\n-20000,20000\n17,-3\n");
       }},
  };
  for (const TAcceptedCase& Case : Cases) {
    SCOPED_TRACE(Line(Case.Given));
    TExperimentSettings Expected;
    Case.Expect(Expected);

    TExperimentSettings FromKeywords;
    ASSERT_EQ(ReadSettings(Case.Given, FromKeywords, Keyword, Sha256Hex), "");
    ExpectSameSettings(FromKeywords, Expected);

    const TParseResult FromFlags = ParseBatchOptions(AsArguments(Case.Given));
    ASSERT_EQ(FromFlags.Kind, TParseResult::TKind::Run) << FromFlags.Message;
    ExpectSameSettings(FromFlags.Options.Settings, Expected);
  }
}

struct TRefusedCase {
  TGiven Given;
  std::string Message;  // "{name}" stands for the front end's name of the setting
};

TEST(SettingsTable, BothFrontEndsRefuseWithTheSameMessageApartFromTheNames) {
  const std::string Digits = " in decimal digits (no sign, blank or leading zero)";
  const TRefusedCase Cases[] = {
      {{{"parties", {"2,11"}}}, "{parties}: '11' is not accepted; give a whole number from 1 to 10" + Digits},
      {{{"parties", {"5", "0"}}}, "{parties}: '0' is not accepted; give a whole number from 1 to 10" + Digits},
      {{{"cache_mb", {"1048577"}}}, "{cache_mb}: '1048577' is not accepted; give a whole number from 0 to 1048576" + Digits},
      {{{"threads", {"0"}}}, "{threads}: '0' is not accepted; give a whole number from 1 to 256" + Digits},
      {{{"popularity", {"votes,"}}}, "{popularity}: 'votes,' has an empty item; give one or more of constant|votes "
                                     "separated by commas"},
      {{{"distribution", {"flat,round"}}}, "{distribution}: 'round' is not one of unimodal|bimodal|flat"},
      {{{"shard", {"4/3"}}}, "{shard}: '4/3' is not K/N with 1 <= K <= N, both whole numbers in decimal digits"},
      {{{"electorate", {""}}}, "{electorate}: '' is not accepted; a name is needed"},
      {{{"start", {"1,1;2"}}}, "{start}: '1,1;2' is not accepted; give one column,row pair per party separated by "
                               "';', e.g. \"1,1;50,50\""},
      // Messages that name a second setting.
      {{{"seed", {"1,2"}}}, "{seed}: '1,2' is not a seed (0 to 4294967295); use {seeds} for several"},
      {{{"parties", {"2,3"}}, {"start", {"1,1;2,2"}}}, "{start}: start cells need a single value of {parties}, not 2"},
      {{{"start", {"1,1"}}}, "{start}: 1 start cells for 5 parties"},
      {{{"parties", {"2"}}, {"start", {"3,3;3,3"}}}, "{start}: start cell 3,3 is given twice"},
      {{{"seeds", {"0..4294967295"}}, {"runs", {"2"}}},
       "{runs}: the sweep would make more than 1000000000 runs (seeds x distributions x voters x parties x rule sets x "
       "vote models x rounds x popularity rules x {runs}); make it smaller or split it into several sweeps"},
      {{{"seeds", {"1..1000"}}, {"parties", {"2,3,5,10"}}, {"runs", {"1000000"}}},
       "{runs}: the sweep would make more than 1000000000 runs (seeds x distributions x voters x parties x rule sets x "
       "vote models x rounds x popularity rules x {runs}); make it smaller or split it into several sweeps"},
      // The new axes count like the others: 10^8 + 1 seeds x 5 rule sets x 2 vote models.
      {{{"seeds", {"1..100000001"}}, {"rules", {"climber,sticker,hunter,predator,aggregator"}},
        {"vote_model", {"probabilistic,nearest"}}},
       "{runs}: the sweep would make more than 1000000000 runs (seeds x distributions x voters x parties x rule sets x "
       "vote models x rounds x popularity rules x {runs}); make it smaller or split it into several sweeps"},
      // Rule sets: names, items and their number.
      {{{"rules", {"hunter,"}}},
       "{rules}: 'hunter,' has an empty item; give one or more rule sets separated by commas, each one of "
       "climber|sticker|aggregator|hunter|predator for every party or one per party joined by '+'"},
      {{{"rules", {""}}},
       "{rules}: '' has an empty item; give one or more rule sets separated by commas, each one of "
       "climber|sticker|aggregator|hunter|predator for every party or one per party joined by '+'"},
      {{{"rules", {"hunterr"}}}, "{rules}: 'hunterr' is not one of climber|sticker|aggregator|hunter|predator"},
      {{{"rules", {"climber", "sticker,Hunter"}}}, "{rules}: 'Hunter' is not one of climber|sticker|aggregator|hunter|predator"},
      {{{"rules", {"hunter+sticker+x"}}, {"parties", {"3"}}},
       "{rules}: 'x' is not one of climber|sticker|aggregator|hunter|predator"},
      {{{"rules", {"hunter + sticker"}}}, "{rules}: 'hunter ' is not one of climber|sticker|aggregator|hunter|predator"},
      {{{"rules", {"hunter+"}}},
       "{rules}: 'hunter+' has an empty rule; give one of climber|sticker|aggregator|hunter|predator for every party, "
       "or one per party joined by '+'"},
      {{{"rules", {"sticker,+hunter"}}},
       "{rules}: '+hunter' has an empty rule; give one of climber|sticker|aggregator|hunter|predator for every party, "
       "or one per party joined by '+'"},
      {{{"rules", {"hunter++sticker"}}},
       "{rules}: 'hunter++sticker' has an empty rule; give one of climber|sticker|aggregator|hunter|predator for every "
       "party, or one per party joined by '+'"},
      {{{"rules", {"climber+climber+climber+climber+climber+climber+climber+climber+climber+climber+climber"}}},
       "{rules}: 'climber+climber+climber+climber+climber+climber+climber+climber+climber+climber+climber' names 11 "
       "rules; give at most 10, one per party"},
      {{{"vote_model", {"closest"}}}, "{vote_model}: 'closest' is not one of probabilistic|nearest"},
      {{{"vote_model", {"nearest,"}}},
       "{vote_model}: 'nearest,' has an empty item; give one or more of probabilistic|nearest separated by commas"},
      // A set of one rule per party against every number of parties of the sweep, in order.
      {{{"rules", {"hunter+sticker"}}},
       "{rules}: 'hunter+sticker' names 2 rules, one per party, but {parties} 5 makes runs of 5 parties; give one "
       "rule per party, or one rule for every party"},
      {{{"parties", {"2,3"}}, {"rules", {"hunter+sticker"}}},
       "{rules}: 'hunter+sticker' names 2 rules, one per party, but {parties} 3 makes runs of 3 parties; give one "
       "rule per party, or one rule for every party"},
      {{{"parties", {"3,2"}}, {"rules", {"climber,hunter+sticker+predator"}}},
       "{rules}: 'hunter+sticker+predator' names 3 rules, one per party, but {parties} 2 makes runs of 2 parties; "
       "give one rule per party, or one rule for every party"},
      {{{"parties", {"4"}}, {"rules", {"hunter,hunter+aggregator+predator+sticker,sticker+sticker"}}},
       "{rules}: 'sticker+sticker' names 2 rules, one per party, but {parties} 4 makes runs of 4 parties; give one "
       "rule per party, or one rule for every party"},
      // Nearest-party voting anywhere in the sweep with popularity by votes anywhere in it.
      {{{"vote_model", {"nearest"}}, {"popularity", {"votes"}}},
       "{vote_model}: nearest cannot be given with {popularity} votes: the popularity weights are defined for the "
       "probabilistic vote model only; make a sweep of each"},
      {{{"vote_model", {"probabilistic,nearest"}}, {"popularity", {"constant,votes"}}},
       "{vote_model}: nearest cannot be given with {popularity} votes: the popularity weights are defined for the "
       "probabilistic vote model only; make a sweep of each"},
      // A bad value is reported before what only the whole can tell.
      {{{"rules", {"hunter+sticker"}}, {"vote_model", {"x"}}},
       "{vote_model}: 'x' is not one of probabilistic|nearest"},
      // Excludes: the setting earlier in the table is named first, whichever is given first.
      {{{"seed", {"1"}}, {"seeds", {"2..3"}}}, "{seed} excludes {seeds}; give only one of them"},
      {{{"seeds", {"2..3"}}, {"seed", {"1"}}}, "{seed} excludes {seeds}; give only one of them"},
      {{{"electorate", {"voters.csv"}}, {"voters", {"5"}}}, "{voters} excludes {electorate}; give only one of them"},
      {{{"distribution", {"flat"}}, {"electorate", {"voters.csv"}}},
       "{distribution} excludes {electorate}; give only one of them"},
      // A bad value is reported before a pair that cannot be given together.
      {{{"seed", {"1"}}, {"seeds", {"x"}}},
       "{seeds}: 'x' is not a seed (0 to 4294967295 in decimal digits, no sign or leading zero)"},
      {{{"voters", {"x"}}, {"electorate", {"voters.csv"}}},
       "{voters}: 'x' is not accepted; give a whole number from 0 to 1000000" + Digits},
      // An empty value is refused as every other empty value is, not read as "no cells".
      {{{"start", {""}}},
       "{start}: '' is not accepted; give one column,row pair per party separated by ';', e.g. \"1,1;50,50\""},
      // The file is read last, once everything else is right.
      {{{"electorate", {"no-such-voters.csv"}}},
       "{electorate}: 'no-such-voters.csv': cannot be opened (No such file or directory)"},
      {{{"electorate", {"no-such-voters.csv"}}, {"parties", {"2"}}, {"start", {"1,1"}}},
       "{start}: 1 start cells for 2 parties"},
  };
  for (const TRefusedCase& Case : Cases) {
    SCOPED_TRACE(Line(Case.Given));
    TExperimentSettings FromKeywords;
    EXPECT_EQ(ReadSettings(Case.Given, FromKeywords, Keyword, Sha256Hex), Render(Case.Message, Keyword));

    const TParseResult FromFlags = ParseBatchOptions(AsArguments(Case.Given));
    EXPECT_EQ(FromFlags.Kind, TParseResult::TKind::Error);
    EXPECT_EQ(FromFlags.Message, "quorvane-batch: " + Render(Case.Message, FlagName));
  }
}

// What only the keywords can give: a name that is no setting, or a fact the records keep.
TEST(SettingsTable, ReadSettingsRefusesNamesThatAreNoSetting) {
  for (const char* Name : {"seed_from_clock", "stop-when-still", "Parties", "csv", ""}) {
    SCOPED_TRACE(Name);
    TExperimentSettings Settings;
    EXPECT_EQ(ReadSettings({{Name, {"1"}}}, Settings, Keyword), std::string(Name) + ": no such setting");
  }
}

TEST(SettingsTable, EveryRowHasWhatItsFrontEndsNeed) {
  std::set<std::string> Names;
  const std::string Help = ParseBatchOptions({"--help"}).Message;
  for (const TSetting& Row : SettingsTable()) {
    SCOPED_TRACE(Row.Name);
    EXPECT_TRUE(Names.insert(Row.Name).second) << "given twice";
    EXPECT_EQ(&Setting(Row.Name), &Row);
    if (Row.Kind == TSetting::TKind::Recorded) {
      // Nothing to give: no reader, no call takes it, but the records show it.
      EXPECT_FALSE(Row.Check);
      EXPECT_FALSE(Row.Apply);
      EXPECT_EQ(Row.Uses, 0u);
      EXPECT_TRUE(Row.Describe);
      continue;
    }
    EXPECT_TRUE(Row.Check);
    EXPECT_TRUE(Row.Apply);
    EXPECT_NE(Row.Uses, 0u) << "no Python call takes it";
    EXPECT_EQ(Row.Uses & ~unsigned{UsePopulation | UseRun | UseSweep}, 0u);
    EXPECT_FALSE(Row.Help.empty());
    EXPECT_NE(Help.find(FlagName(Row.Name) + " "), std::string::npos) << "not in the runner's help";
    // Keywords are lower-case words joined by '_', so the flag reads back as the keyword.
    EXPECT_TRUE(std::all_of(Row.Name.begin(), Row.Name.end(), [](char C) { return (C >= 'a' && C <= 'z') || C == '_'; }));
    std::string Back = FlagName(Row.Name).substr(2);
    std::replace(Back.begin(), Back.end(), '-', '_');
    EXPECT_EQ(Back, Row.Name);
    EXPECT_EQ(FlagName(Row.Name).rfind("--", 0), 0u);
    for (const std::string& Other : Row.Excludes) {
      EXPECT_NE(Other, Row.Name);
      EXPECT_NO_THROW(Setting(Other)) << Other;
    }
    // The default the help names for an axis is the value the settings hold without it.
    if (Row.Axis) {
      TExperimentSettings Given, Default;
      ASSERT_EQ(ReadSettings({{Row.Name, {Row.Default}}}, Given, Keyword), "");
      ExpectSameSettings(Given, Default);
    }
  }
  EXPECT_THROW(Setting("no_such_setting"), std::out_of_range);
}

TEST(SettingsTable, FlagNamesReplaceEveryUnderscore) {
  const std::pair<const char*, const char*> Cases[] = {
      {"seed", "--seed"}, {"stop_when_still", "--stop-when-still"}, {"cache_mb", "--cache-mb"}, {"a__b", "--a--b"}};
  for (const auto& [Keyword, Flag] : Cases) EXPECT_EQ(FlagName(Keyword), Flag);
}

// The keys of the "sweep" object in the example of docs/manifest.md, in order.
std::vector<std::string> DocumentedSweepKeys() {
  std::ifstream File(std::string(QUORVANE_DOCS) + "/manifest.md");
  std::vector<std::string> Keys;
  std::string Line;
  bool Inside = false;
  while (std::getline(File, Line)) {
    const std::size_t Quote = Line.find('"');
    if (!Inside) {
      Inside = Line.find("\"sweep\": {") != std::string::npos;
      continue;
    }
    if (Line.find('}') != std::string::npos && Quote == std::string::npos) break;
    if (Quote != std::string::npos) Keys.push_back(Line.substr(Quote + 1, Line.find('"', Quote + 1) - Quote - 1));
  }
  return Keys;
}

TEST(SettingsTable, TheRecordsDescribeTheSettingsInTheDocumentedOrder) {
  const std::vector<std::string> Documented = DocumentedSweepKeys();
  ASSERT_GE(Documented.size(), 5u) << "the manifest's example has no \"sweep\" object";

  TExperimentSettings Settings;
  ASSERT_EQ(ReadSettings({{"seeds", {"1..3,9"}}, {"parties", {"3"}}, {"start", {"1,1;2,2;3,3"}},
                          {"rules", {"hunter+sticker+predator,aggregator"}}, {"vote_model", {"nearest"}},
                          {"electorate", {ElectorateFile()}}, {"stop_when_still", {"on"}}, {"runs", {"2"}},
                          {"threads", {"2"}}, {"shard", {"1/2"}}},
                         Settings, Keyword, Sha256Hex),
            "");
  // With the settings of how the sweep is made shown too, the others keep their order.
  for (const bool WithProcess : {false, true}) {
    std::vector<std::string> Described;
    for (const auto& [Name, Value] : DescribeSettings(Settings, WithProcess))
      if (!Setting(Name).Process) Described.push_back(Name);
    EXPECT_EQ(Described, Documented) << WithProcess;
  }

  const nlohmann::ordered_json Sweep = SweepJson(Settings);
  std::vector<std::string> Written;
  for (const auto& Item : Sweep.items()) Written.push_back(Item.key());
  EXPECT_EQ(Written, Documented);
  // The values as the documentation describes them.
  EXPECT_EQ(Sweep["seeds"].dump(), "[[1,3],[9,9]]");
  EXPECT_EQ(Sweep["distribution"].dump(), R"(["file"])");
  EXPECT_EQ(Sweep["voters"].dump(), "[3]");
  EXPECT_EQ(Sweep["start"].dump(), "[[1,1],[2,2],[3,3]]");
  EXPECT_EQ(Sweep["electorate"]["path"], ElectorateFile());
  EXPECT_EQ(Sweep["electorate"]["sha256"], Settings.ElectorateSha256);
  EXPECT_EQ(Sweep["electorate"]["sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(Sweep["stop_when_still"], true);
  EXPECT_EQ(Sweep["runs"], 2);
  EXPECT_EQ(Sweep["rules"].dump(), R"(["hunter+sticker+predator","aggregator"])");
  EXPECT_EQ(Sweep["vote_model"].dump(), R"(["nearest"])");

  const nlohmann::ordered_json Defaults = SweepJson(TExperimentSettings{});
  EXPECT_EQ(Defaults["seeds"].dump(), "[]");
  EXPECT_TRUE(Defaults["electorate"].is_null());
  EXPECT_TRUE(Defaults["start"].is_null());
  EXPECT_EQ(Defaults["seed_from_clock"], false);
  EXPECT_EQ(Defaults["rules"].dump(), R"(["climber"])");
  EXPECT_EQ(Defaults["vote_model"].dump(), R"(["probabilistic"])");
}

TEST(ExperimentSettings, AnItemBecomesTheEnginesSettings) {
  using enum TDistribution;
  using enum TPopularity;
  TSweepItem Drawn;
  Drawn.Seed = 9;
  Drawn.Distribution = Bimodal;
  Drawn.VoterCount = 250;
  Drawn.PartyCount = 3;
  Drawn.Rounds = 17;
  Drawn.Popularity = VotesDependent;

  TExperimentSettings Settings;
  Settings.StartCells = {{1, 2}, {3, 4}, {5, 6}};
  Settings.StopWhenStill = true;
  const TPopulationSettings Population = Settings.PopulationOf(Drawn);
  EXPECT_EQ(Population.Distribution, Bimodal);
  EXPECT_EQ(Population.VoterCount, 250);
  EXPECT_EQ(Population.PartyCount, 3);
  EXPECT_FALSE(Population.Electorate);
  EXPECT_EQ(Population.StartCells, Settings.StartCells);
  const TRunSettings Run = Settings.RunOf(Drawn);
  EXPECT_EQ(Run.MaxRound, 17);
  EXPECT_EQ(Run.Popularity, VotesDependent);
  EXPECT_TRUE(Run.StopWhenStill);
  EXPECT_EQ(Run.VoteModel, TVoteModel::Probabilistic);
  for (int p = 1; p <= MaxParties; ++p) EXPECT_EQ(Run.Rules[p], TPartyRule::Climber) << "party " << p;

  // A set of one rule per party gives party p the p-th rule; one rule is every party's.
  using enum TPartyRule;
  Drawn.Popularity = Constant;
  Drawn.VoteModel = TVoteModel::Nearest;
  Drawn.Rules = RuleSetOf({Hunter, Aggregator, Predator});
  const TRunSettings PerParty = Settings.RunOf(Drawn);
  EXPECT_EQ(PerParty.VoteModel, TVoteModel::Nearest);
  EXPECT_EQ(PerParty.Rules[1], Hunter);
  EXPECT_EQ(PerParty.Rules[2], Aggregator);
  EXPECT_EQ(PerParty.Rules[3], Predator);
  EXPECT_FALSE(RunSettingsFault(PerParty).has_value());
  Drawn.Rules = RuleSetOf({Sticker});
  const TRunSettings Every = Settings.RunOf(Drawn);
  for (int p = 1; p <= MaxParties; ++p) EXPECT_EQ(Every.Rules[p], Sticker) << "party " << p;

  // An item of a sweep over a file takes the file's voters, whatever its distribution says.
  TExperimentSettings FromFile;
  ASSERT_EQ(ReadSettings({{"seeds", {"4"}}, {"electorate", {ElectorateFile()}}}, FromFile, Keyword), "");
  const TSweepItem First = TSweep(FromFile.Axes).At(0);
  ASSERT_TRUE(First.FromFile);
  const TPopulationSettings Read = FromFile.PopulationOf(First);
  ASSERT_TRUE(Read.Electorate);
  EXPECT_EQ(Read.Electorate->XY, FromFile.Electorate->XY);
  EXPECT_EQ(Read.VoterCount, 3);
  EXPECT_TRUE(Read.StartCells.empty());
  EXPECT_FALSE(FromFile.RunOf(First).StopWhenStill);
  EXPECT_NO_THROW(CheckPopulationSettings(Read));

  TSweepItem Orphan = First;
  try {
    TExperimentSettings{}.PopulationOf(Orphan);
    ADD_FAILURE() << "an item from a file without the file was built";
  } catch (const TSettingsError& Error) {
    EXPECT_STREQ(Error.what(), "the distribution is a file, but no electorate was given");
  }
}

TEST(ExperimentSettings, ThreadsAndTheSeedFromTheClock) {
  TExperimentSettings Settings;
  Settings.Threads = 3;
  EXPECT_EQ(Settings.ThreadCount(), 3);
  Settings.Threads = 0;
  EXPECT_GE(Settings.ThreadCount(), 1);
  EXPECT_LE(Settings.ThreadCount(), MaxThreads);

  Settings.TakeSeedFromClock();
  EXPECT_TRUE(Settings.SeedFromClock);
  EXPECT_EQ(Settings.Axes.Seeds.size(), 1u);

  TExperimentSettings Given;
  Given.Axes.Seeds = {4, 5};
  Given.TakeSeedFromClock();
  EXPECT_FALSE(Given.SeedFromClock);
  EXPECT_EQ(Given.Axes.Seeds, (TSeedList{4, 5}));
}

}  // namespace
}  // namespace quorvane
