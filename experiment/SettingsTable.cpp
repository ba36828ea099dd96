// Each row is built from a few readers, one per kind of value, so that one rule for numbers, words
// and lists holds for every setting and every message says what is accepted. Whole numbers are
// decimal digits only (no sign, blank or leading zero), a list has no empty item. The defaults are
// DefaultAxes() and TExperimentSettings' own, which the help names too.
#include "SettingsTable.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "RuleSet.h"
#include "SavedPopulation.h"
#include "SettingWords.h"
#include "StateFile.h"
#include "model/ModelSettings.h"
#include "model/QuotedText.h"

namespace quorvane {

namespace {

using TKind = TSetting::TKind;
using TList = TSettingValue::TList;
using TRecord = TSettingValue::TRecord;


// Keeps the settings as rows of one table, each with its own check, reader and description, and
// turns given texts into finished settings. ReadSettings checks every text, then the pairs that
// exclude each other, and only then applies the rows in table order; FinishSettings settles what
// depends on several settings or on a file. The readers take a checked text for granted and read
// it without asking again, so Check has to come before Apply. Problems travel as strings, an empty
// one meaning none. DescribeSettings walks the same table to make the records.
std::string Joined(const std::vector<std::string>& Choices) {
  std::string Text;
  for (const auto& Choice : Choices) Text += (Text.empty() ? "" : "|") + Choice;
  return Text;
}

// The position doubles as the enumerator's value, so -1 must not reach the cast in Words;
// CheckChoices refuses such an item first.
int IndexOf(const std::vector<std::string>& Choices, const std::string& Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i] == Value) return static_cast<int>(i);
  return -1;
}

// The items of a comma-separated list, empty ones included.
std::vector<std::string> Items(const std::string& Text) {
  std::vector<std::string> Found;
  std::size_t Start = 0;
  while (true) {
    // The piece is stored before the end is tested, so an empty text gives one empty item and "a,"
    // gives "a" and an empty one. The result therefore has at least one item, and the checks see a
    // trailing comma.
    const std::size_t Comma = Text.find(',', Start);
    Found.push_back(Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
    if (Comma == std::string::npos) return Found;
    Start = Comma + 1;
  }
}

std::string Range(uint64_t Min, uint64_t Max) { return std::to_string(Min) + " to " + std::to_string(Max); }

std::string NotWhole(const std::string& Text, uint64_t Min, uint64_t Max) {
  return Quoted(Text) + " is not accepted; give a whole number from " + Range(Min, Max) +
         " in decimal digits (no sign, blank or leading zero)";
}

// Empty when every item of Text is one of Choices.
std::string CheckChoices(const std::string& Text, const std::vector<std::string>& Choices) {
  for (const std::string& Item : Items(Text)) {
    // Asked before the search, so that a stray comma is answered with the whole text and not with
    // a bare pair of quotes.
    if (Item.empty())
      return Quoted(Text) + " has an empty item; give one or more of " + Joined(Choices) + " separated by commas";
    if (IndexOf(Choices, Item) < 0) return Quoted(Item) + " is not one of " + Joined(Choices);
  }
  return {};
}

// Empty when every item of Text is a whole number from Min to Max.
std::string CheckNumbers(const std::string& Text, uint64_t Min, uint64_t Max) {
  for (const std::string& Item : Items(Text)) {
    if (Item.empty())
      return Quoted(Text) + " has an empty item; give one or more whole numbers from " + Range(Min, Max) +
             " separated by commas";
    const auto Value = ParseDecimal(Item, Max);
    // ParseDecimal knows the upper bound only; the lower one is compared here. Both failures share
    // one message, which gives the whole range.
    if (!Value || *Value < Min) return NotWhole(Item, Min, Max);
  }
  return {};
}

// The values of every item of every text, each read by Read.
template <class T, class TRead>
std::vector<T> ListValues(const std::vector<std::string>& Texts, TRead&& Read) {
  // Every text adds to the same list, in the order given and with duplicates kept: the texts
  // "5,10" and "20" give 5, 10, 20. Settings of a single value read the last text instead.
  std::vector<T> Values;
  for (const std::string& Text : Texts)
    for (const std::string& Item : Items(Text)) Values.push_back(Read(Item));
  return Values;
}

TList Numbers(const auto& Values) {
  TList List;
  // The cast picks the constructor: an int would fit TSettingValue's bool and int64_t constructors
  // equally well and not compile.
  for (const auto Value : Values) List.emplace_back(static_cast<int64_t>(Value));
  return List;
}

// The cells of "X,Y;X,Y;...", each number read as a cell's column or row; the grid's bounds and
// the count are the model's to check.
std::optional<std::vector<TCellPosition>> ParseCells(const std::string& Text) {
  std::vector<TCellPosition> Cells;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Semicolon = Text.find(';', Start);
    const std::string Pair = Text.substr(Start, Semicolon == std::string::npos ? std::string::npos : Semicolon - Start);
    const std::size_t Comma = Pair.find(',');
    // This also refuses an empty text and a trailing ';', since both leave a pair with no comma in
    // it.
    if (Comma == std::string::npos) return std::nullopt;
    // 255 is the most a uint8_t holds, so the casts below lose nothing. In "1,2,3" the row would
    // be "2,3", which ParseDecimal refuses for its comma.
    const auto Column = ParseDecimal(Pair.substr(0, Comma), 255);
    const auto Row = ParseDecimal(Pair.substr(Comma + 1), 255);
    if (!Column || !Row) return std::nullopt;
    Cells.push_back({static_cast<uint8_t>(*Column), static_cast<uint8_t>(*Row)});
    if (Semicolon == std::string::npos) return Cells;
    Start = Semicolon + 1;
  }
}

// The slice K of N, counted from 1; the default 1/1 is the whole sweep.
struct TShard {
  uint64_t K = 1, N = 1;
};

std::optional<TShard> ParseShard(const std::string& Text) {
  const std::size_t Slash = Text.find('/');
  if (Slash == std::string::npos) return std::nullopt;
  const auto K = ParseDecimal(Text.substr(0, Slash), UINT64_MAX);
  const auto N = ParseDecimal(Text.substr(Slash + 1), UINT64_MAX);
  // K and N are both at least 1 and K is at most N: "4/4" is the last slice, while "0/4" and "5/4"
  // are refused.
  if (!K || !N || *N < 1 || *K < 1 || *K > *N) return std::nullopt;
  return TShard{*K, *N};
}

// The parts of a row that follow from its kind: the check, the reading and the description of an
// axis of words, an axis of whole numbers, and one whole number.

// Field holds the enumerators, in the words' order.
template <class TEnum>
TSetting Words(TSetting Row, const std::vector<std::string>& Choices, std::vector<TEnum> TSweepAxes::*Field) {
  Row.Kind = TKind::Words;
  Row.Axis = true;
  Row.TypeName = Joined(Choices);
  // The first default value is used as an index into the words, which holds as long as the
  // enumerators follow the words' order from 0.
  Row.Default = Choices[static_cast<std::size_t>((DefaultAxes().*Field).front())];
  // Choices is captured by reference here and in the two functions below, so it must outlive the
  // table. The word lists passed in are function-local statics, which do; a temporary list would
  // leave the row with a dangling reference.
  Row.Check = [&Choices](const std::string& Text, const TSettingNamer&) { return CheckChoices(Text, Choices); };
  Row.Apply = [&Choices, Field](TExperimentSettings& Settings, const std::vector<std::string>& Texts) {
    // The assignment replaces the axis, defaults included, so the values given are the whole axis
    // and are not added to the default one.
    Settings.Axes.*Field =
        ListValues<TEnum>(Texts, [&](const std::string& Item) { return static_cast<TEnum>(IndexOf(Choices, Item)); });
  };
  Row.Describe = [&Choices, Field](const TExperimentSettings& Settings) -> TSettingValue {
    TList Names;
    for (const TEnum Value : Settings.Axes.*Field) Names.emplace_back(Choices[static_cast<std::size_t>(Value)]);
    return Names;
  };
  return Row;
}

template <class TNumber>
TSetting Wholes(TSetting Row, uint64_t Min, uint64_t Max, std::vector<TNumber> TSweepAxes::*Field) {
  Row.Kind = TKind::Wholes;
  Row.Axis = true;
  Row.TypeName = std::to_string(Min) + ".." + std::to_string(Max);
  Row.Default = std::to_string((DefaultAxes().*Field).front());
  // Min and Max are captured by value, since they are parameters that are gone once the row is
  // built.
  Row.Check = [Min, Max](const std::string& Text, const TSettingNamer&) { return CheckNumbers(Text, Min, Max); };
  // Only Max is needed here: Check has already refused anything below Min. The dereference of
  // ParseDecimal's result rests on that same check, as an item it cannot read would leave nothing
  // to dereference.
  Row.Apply = [Max, Field](TExperimentSettings& Settings, const std::vector<std::string>& Texts) {
    Settings.Axes.*Field = ListValues<TNumber>(
        Texts, [Max](const std::string& Item) { return static_cast<TNumber>(*ParseDecimal(Item, Max)); });
  };
  Row.Describe = [Field](const TExperimentSettings& Settings) -> TSettingValue {
    return Numbers(Settings.Axes.*Field);
  };
  return Row;
}

// One whole number from Min to Max, read by Set.
TSetting Whole(TSetting Row, uint64_t Min, uint64_t Max, std::function<void(TExperimentSettings&, uint64_t)> Set) {
  // The same kind as an axis of whole numbers, but Axis is not set, which is what tells the two
  // apart. Default and Describe are left to the caller; a row with no Describe does not appear in
  // the records.
  Row.Kind = TKind::Wholes;
  Row.TypeName = std::to_string(Min) + ".." + std::to_string(Max);
  Row.Check = [Min, Max](const std::string& Text, const TSettingNamer&) -> std::string {
    // The text is read as one number and not split at commas, so "1,2" is refused here where an
    // axis would take it.
    const auto Value = ParseDecimal(Text, Max);
    return Value && *Value >= Min ? "" : NotWhole(Text, Min, Max);
  };
  Row.Apply = [Max, Set = std::move(Set)](TExperimentSettings& Settings, const std::vector<std::string>& Texts) {
    // The last text wins: "2" and then "5" gives 5, though both were checked. Texts must not be
    // empty, which ReadSettings sees to by skipping rows without texts.
    Set(Settings, *ParseDecimal(Texts.back(), Max));
  };
  return Row;
}

// Parses the list just for its error message and drops the result. The default argument lets the
// seed row call it with the text alone.
std::string CheckSeeds(const std::string& Text, const TSettingNamer& = {}) {
  std::string Error;
  return ParseSeedList(Text, Error) ? "" : Error;
}

void ApplySeeds(TExperimentSettings& Settings, const std::vector<std::string>& Texts) {
  std::string Unused;
  // A text that has passed CheckSeeds parses again here, so the error is dropped. The seed and
  // seeds rows share this reader, which is why a single seed ends up as a list of one.
  Settings.Axes.Seeds = ParseSeedList(Texts.back(), Unused).value_or(TSeedList{});
}

// For the switches, which have no value to judge. ReadSettings calls Check on each given row
// without testing whether there is one, so a row that can be given needs a Check even when nothing
// can be wrong with it.
std::string NoCheck(const std::string&, const TSettingNamer&) { return {}; }

// Empty when every item of Text is a rule set.
std::string CheckRuleSets(const std::string& Text, const TSettingNamer& = {}) {
  for (const std::string& Item : Items(Text)) {
    if (Item.empty())
      return Quoted(Text) + " has an empty item; give one or more rule sets separated by commas, each one of " +
             Joined(PartyRuleWords()) + " for every party or one per party joined by '+'";
    std::string Error;
    // ParseRuleSet's own message is passed on, as it knows which part of the item it could not
    // read. "hunter+sticker" is one item, because the split is at commas and not at '+'.
    if (!ParseRuleSet(Item, Error)) return Error;
  }
  return {};
}

// The order of the rows matters: ReadSettings checks and applies in this order and so reports the
// first problem in it, a pair that excludes each other is named from its earlier row, and
// DescribeSettings writes the records in it.
std::vector<TSetting> MakeTable() {
  // These have to stay const and set from constants, since the lambdas below that build rows use
  // them without capturing them.
  const unsigned Population = UsePopulation, Run = UseRun, Sweep = UseSweep;
  using TSettings = TExperimentSettings;
  using TTexts = std::vector<std::string>;
  return {
      {.Name = "seed",
       .Kind = TKind::Seed,
       .Uses = Population,
       .TypeName = "0..4294967295",
       .Help = "Seed of the population; default: the clock (printed as 'seed: N')",
       .Check = [](const std::string& Text, const TSettingNamer& Name) -> std::string {
         // Needed before CheckSeeds, which takes lists and ranges: "1..5" would pass there and
         // quietly turn the one seed into five.
         if (Text.find_first_of(",.") != std::string::npos)
           return Quoted(Text) + " is not a seed (0 to 4294967295); use " + Name("seeds") + " for several";
         return CheckSeeds(Text);
       },
       .Apply = ApplySeeds},
      {.Name = "seeds",
       .Kind = TKind::Seeds,
       .Uses = Sweep,
       .TypeName = "A..B|A,B,...",
       .Help = "Seeds of a sweep: a range A..B or a list, e.g. 1..1000 or 3,7,11",
       .Excludes = {"seed"},
       .Check = CheckSeeds,
       .Apply = ApplySeeds,
       .Describe = [](const TSettings& Settings) -> TSettingValue {
         // Written as spans, not as single seeds, so a range of billions stays one pair. "1..5,9"
         // becomes [[1, 5], [9, 9]]; a single seed is a pair of equal ends.
         TList Spans;
         for (const TSeedSpan& Span : Settings.Axes.Seeds.Spans())
           Spans.emplace_back(TList{int64_t{Span.First}, int64_t{Span.Last}});
         return Spans;
       }},
      {.Name = "seed_from_clock",
       .Kind = TKind::Recorded,
       .Describe = [](const TSettings& Settings) -> TSettingValue { return Settings.SeedFromClock; }},
      [] {
        // Words fills in Describe itself, so the row is built first and its Describe replaced
        // afterwards; one given in the braces would be overwritten.
        TSetting Row = Words({.Name = "distribution",
                              .Uses = Population | Sweep,
                              .Help = "Distribution of the voters",
                              .Excludes = {"electorate"}},
                             DistributionWords(), &TSweepAxes::Distributions);
        // Voters of a file are no draw: the records say "file".
        Row.Describe = [](const TSettings& Settings) -> TSettingValue {
          // FromFile is one flag for the whole axis, so a list made under it says "file" for each
          // entry, whatever distribution the entry holds.
          TList Names;
          for (const TDistribution Value : Settings.Axes.Distributions)
            Names.emplace_back(DistributionName(Value, Settings.Axes.FromFile));
          return Names;
        };
        return Row;
      }(),
      Wholes({.Name = "voters", .Uses = Population | Sweep, .Help = "Number of voters drawn", .Excludes = {"electorate"}},
             0, MaxVoters, &TSweepAxes::Voters),
      Wholes({.Name = "parties", .Uses = Population | Sweep, .Help = "Number of parties"}, 1, MaxParties,
             &TSweepAxes::Parties),
      Wholes({.Name = "rounds", .Uses = Run | Sweep, .Help = "Most rounds of each run"}, 1, MostRounds,
             &TSweepAxes::Rounds),
      Words({.Name = "popularity", .Uses = Run | Sweep, .Help = "Popularity rule: constant, or votes dependent"},
            PopularityWords(), &TSweepAxes::PopularityRules),
      // Whether a set of one rule per party fits the parties is known once the settings are finished.
      {.Name = "rules",
       .Kind = TKind::RuleSets,
       .Axis = true,
       .Uses = Run | Sweep,
       .TypeName = Joined(PartyRuleWords()) + "[+...]",
       .Default = RuleSetWord(DefaultAxes().RuleSets.front()),
       .Help = "Decision rule of the parties: one rule for every party, or one per party joined by '+', party 1's "
               "first (hunter+sticker: party 1 hunts, party 2 sticks)",
       .Check = CheckRuleSets,
       .Apply = [](TSettings& Settings, const TTexts& Texts) {
         // CheckRuleSets has parsed each item already, so the result is dereferenced without a
         // test and the error string is there only because ParseRuleSet asks for one.
         Settings.Axes.RuleSets = ListValues<TRuleSet>(Texts, [](const std::string& Item) {
           std::string Unused;
           return *ParseRuleSet(Item, Unused);
         });
       },
       .Describe = [](const TSettings& Settings) -> TSettingValue {
         // The sets are written back as words in the form the setting is read in, so a recorded
         // value can be given again.
         TList Sets;
         for (const TRuleSet& Set : Settings.Axes.RuleSets) Sets.emplace_back(RuleSetWord(Set));
         return Sets;
       }},
      Words({.Name = "vote_model",
             .Uses = Run | Sweep,
             .Help = "How a voter's vote is shared: probabilistic, by the model's utilities, or nearest, whole to the "
                     "nearest party (a tie split evenly)"},
            VoteModelWords(), &TSweepAxes::VoteModels),
      {.Name = "electorate",
       .Kind = TKind::Path,
       .Uses = Population | Sweep,
       .TypeName = "FILE",
       .Help = "Take the voters from FILE in place of a draw: the header x,y, then one voter per line as two integers "
               "from -20000 to 20000 (pixels of the plane)",
       .Check = CheckFileName,
       .Apply = [](TSettings& Settings, const TTexts& Texts) { Settings.ElectoratePath = Texts.back(); },
       .Describe = [](const TSettings& Settings) -> TSettingValue {
         // Asks for the voters and not for the path: a loaded population may have voters that were
         // given with no file, and its record then shows an empty path and hash instead of null.
         if (!Settings.Electorate) return nullptr;
         return TRecord{{"path", Settings.ElectoratePath}, {"sha256", Settings.ElectorateSha256}};
       }},
      // Whether the cells fit the grid and the parties is checked once the settings are finished.
      {.Name = "start",
       .Kind = TKind::Cells,
       .Uses = Population | Sweep,
       .TypeName = "\"X,Y;X,Y;...\"",
       .Help = "Start party p on the p-th cell given (column and row from 1 to 50, all different), one cell per "
               "party; only with a single value of --parties",
       .Check = [](const std::string& Text, const TSettingNamer&) -> std::string {
         // Tests the form alone: "60,60" passes here and is left to CheckPopulationSettings, which
         // FinishSettings calls once the number of parties is known.
         if (ParseCells(Text)) return {};
         return Quoted(Text) +
                " is not accepted; give one column,row pair per party separated by ';', e.g. \"1,1;50,50\"";
       },
       .Apply = [](TSettings& Settings, const TTexts& Texts) { Settings.StartCells = *ParseCells(Texts.back()); },
       .Describe = [](const TSettings& Settings) -> TSettingValue {
         // No cells means the start is drawn, which the records show as null and not as an empty
         // list.
         if (Settings.StartCells.empty()) return nullptr;
         TList Cells;
         for (const TCellPosition Cell : Settings.StartCells)
           Cells.emplace_back(TList{int64_t{Cell.Column}, int64_t{Cell.Row}});
         return Cells;
       }},
      // The population of a state file in place of a draw: the settings that would build one cannot
      // be given with it; its values fill their axes once the settings are finished.
      {.Name = "load_state",
       .Kind = TKind::Path,
       .Uses = Sweep,
       .TypeName = "FILE",
       .Help = "Take the population saved in FILE (by --save-state or Population.save) in place of a draw, and "
               "go on from it exactly; with --start its parties are first moved to those cells",
       .Excludes = {"seed", "seeds", "distribution", "voters", "parties", "electorate"},
       .Check = CheckFileName,
       .Apply = [](TSettings& Settings, const TTexts& Texts) { Settings.LoadStatePath = Texts.back(); },
       .Describe = [](const TSettings& Settings) -> TSettingValue {
         // LoadedState is set by FinishSettings once the file has been read, so before that the
         // record says null even when a path was given.
         if (!Settings.LoadedState) return nullptr;
         return TRecord{{"path", Settings.LoadStatePath}, {"sha256", Settings.LoadStateSha256}};
       }},
      // An output, written under the output set's rule like the tables; it describes no part of
      // the sweep, so the records list it among the outputs only.
      {.Name = "save_state",
       .Kind = TKind::Path,
       .Process = true,
       .Uses = Sweep,
       .TypeName = "FILE",
       .Help = "Save the population's whole state after the last run to FILE (for --load-state or qv.load); "
               "only for a sweep of one population",
       .Check = CheckFileName,
       .Apply = [](TSettings& Settings, const TTexts& Texts) { Settings.SaveStatePath = Texts.back(); }},
      {.Name = "stop_when_still",
       .Kind = TKind::Switch,
       .Uses = Run | Sweep,
       .Help = "End a run after the first round in which no party changed its cell",
       .Check = NoCheck,
       .Apply = [](TSettings& Settings, const TTexts&) { Settings.StopWhenStill = true; },
       .Describe = [](const TSettings& Settings) -> TSettingValue { return Settings.StopWhenStill; }},
      {.Name = "trace",
       .Kind = TKind::Switch,
       .Uses = Run | Sweep,
       .Help = "Leave each party's old discs on the map as its track, as the window's \"Trace\" box does "
               "(off by default, as that box starts); changes the pictures and movies only",
       .Check = NoCheck,
       .Apply = [](TSettings& Settings, const TTexts&) { Settings.Trace = true; },
       .Describe = [](const TSettings& Settings) -> TSettingValue { return Settings.Trace; }},
      [] {
        // Whole leaves Describe empty, so this row and the next two add their own after it
        // returns. The upper limit of MostRounds - 1 leaves at least one round to average in the
        // longest run; FinishSettings compares the value with the rounds actually asked for.
        TSetting Row = Whole({.Name = "burn_in",
                              .Uses = Run | Sweep,
                              .Default = "0",
                              .Help = "Rounds left out of the summary's time averages (avg_ columns): they average "
                                      "rounds B+1 to the last; less than every value of --rounds"},
                             0, MostRounds - 1,
                             [](TSettings& Settings, uint64_t Value) { Settings.LongRun.BurnIn = static_cast<int32_t>(Value); });
        Row.Describe = [](const TSettings& Settings) -> TSettingValue { return int64_t{Settings.LongRun.BurnIn}; };
        return Row;
      }(),
      [] {
        // The default is made from DefaultCycleWindow, so the text the help shows follows the
        // constant.
        TSetting Row = Whole({.Name = "cycle_window",
                              .Uses = Run | Sweep,
                              .Default = std::to_string(DefaultCycleWindow),
                              .Help = "The parties' cells of the last W rounds (the start's among them) kept to find "
                                      "the summary's cycle_length, the smallest period p with 2p <= W seen twice at "
                                      "a run's end"},
                             MinCycleWindow, MaxCycleWindow, [](TSettings& Settings, uint64_t Value) {
                               Settings.LongRun.CycleWindow = static_cast<int32_t>(Value);
                             });
        Row.Describe = [](const TSettings& Settings) -> TSettingValue { return int64_t{Settings.LongRun.CycleWindow}; };
        return Row;
      }(),
      [] {
        // The limit here is for the runs on one population; the size of the whole sweep depends on
        // all the axes and is tested in FinishSettings.
        TSetting Row = Whole({.Name = "runs",
                              .Uses = Sweep,
                              .Default = "1",
                              .Help = "Runs made back to back on each population; the whole sweep (items x runs) has "
                                      "at most 1000000000"},
                             1, MaxRuns, [](TSettings& Settings, uint64_t Value) { Settings.Runs = static_cast<int>(Value); });
        Row.Describe = [](const TSettings& Settings) -> TSettingValue { return int64_t{Settings.Runs}; };
        return Row;
      }(),
      // The help names the default without counting the cores: the manual page is made from it
      // and must read the same on every machine.
      Whole({.Name = "threads",
             .Process = true,
             .Uses = Run | Sweep,
             .Default = "every core, at most 256",
             .Help = "Threads: runs computed in parallel, and those with no run of their own sharing the large runs still going (from 20,000 voters); the output does not depend on it"},
            1, MaxThreads, [](TSettings& Settings, uint64_t Value) { Settings.Threads = static_cast<int>(Value); }),
      Whole({.Name = "cache_mb",
             .Process = true,
             .Uses = Population | Sweep,
             .Default = std::to_string(DefaultCacheBytes >> 20),
             .Help = "Memory each run in parallel may keep for the engine's cache, in MiB; the output does not "
                     "depend on it"},
            0, MaxCacheMegabytes,
            [](TSettings& Settings, uint64_t Value) { Settings.CacheBytes = static_cast<std::size_t>(Value) << 20; }),
      {.Name = "shard",
       .Kind = TKind::Shard,
       .Process = true,
       .Uses = Sweep,
       .TypeName = "K/N",
       .Help = "Do the K-th of N contiguous slices of the sweep of about equal estimated work, K from 1 to N",
       .Check = [](const std::string& Text, const TSettingNamer&) -> std::string {
         if (ParseShard(Text)) return {};
         return Quoted(Text) + " is not K/N with 1 <= K <= N, both whole numbers in decimal digits";
       },
       .Apply = [](TSettings& Settings, const TTexts& Texts) {
         // K is stored as written, so ShardIndex counts from 1. The dereference is covered by the
         // Check above, which calls the same parser.
         const TShard Slice = *ParseShard(Texts.back());
         Settings.ShardIndex = Slice.K;
         Settings.ShardCount = Slice.N;
       }},
  };
}

// A row's message names other settings by their flags (the runner's words); here by Name.
bool Multiplied(uint64_t& Total, uint64_t Factor) {
  // Compared by division, so the product is not formed until it is known to fit. With a limit of
  // 1000000000 and a Total of 400000000, a factor 2 passes (limit 500000000) and 3 is refused
  // (limit 333333333), leaving Total as it was. The test for 0 guards the division.
  if (Factor != 0 && Total > MaxSweepRuns / Factor) return false;
  Total *= Factor;
  return true;
}

}  // namespace

// Looks only for an empty name. Whether a file to be read exists and is well formed comes out in
// FinishSettings, when it is opened.
std::string CheckFileName(const std::string& Text, const TSettingNamer&) {
  return Text.empty() ? "'' is not accepted; a name is needed" : "";
}

// The table's keywords have underscores and the flags hyphens: load_state becomes --load-state.
std::string FlagName(std::string_view Keyword) {
  std::string Flag = "--" + std::string(Keyword);
  std::replace(Flag.begin(), Flag.end(), '_', '-');
  return Flag;
}

const std::vector<TSetting>& SettingsTable() {
  // Built at the first call and kept until the program ends, so references to its rows, such as
  // those Setting returns, stay valid.
  static const std::vector<TSetting> Table = MakeTable();
  return Table;
}

const TSetting& Setting(std::string_view Name) {
  for (const TSetting& Row : SettingsTable())
    if (Row.Name == Name) return Row;
  // An exception and not a message, because a name looked up here is expected to be in the table;
  // names given by a user are tested in ReadSettings, which answers with a message.
  throw std::out_of_range("no setting " + std::string(Name));
}

// Returns the first problem found, or an empty string. Settings may already be partly changed when
// a problem is returned, for example with the axes of a loaded population, so it should not be
// used then. Just the three exception types named below become messages; any other passes through
// to the caller.
std::string FinishSettings(TExperimentSettings& Settings, const TSettingNamer& Name, const TFileDigest& Digest) {
  TSweepAxes& Axes = Settings.Axes;
  const auto Problem = [&Name](std::string_view Keyword, const std::string& Message) {
    return Name(Keyword) + ": " + Message;
  };
  // A saved population stands for the population axes: read first, so that start cells are
  // checked against its parties.
  if (!Settings.LoadStatePath.empty() && !Settings.LoadedState) {
    // The digest is a must for a state file, unlike for an electorate file, whose hash is merely
    // left unset without one.
    if (!Digest) return Problem("load_state", "a state file is checked by its SHA-256, which this front end does not give");
    try {
      std::string Bytes;
      auto Loaded = std::make_shared<const TSavedPopulation>(ReadStateFile(Settings.LoadStatePath, Digest, &Bytes));
      // The hash is taken from the bytes this reading handed back, not from a second reading, so
      // the record describes the content that was loaded.
      Settings.LoadStateSha256 = Digest(Bytes);
      const TPopulationOrigin& Origin = Loaded->Origin;
      // Each population axis shrinks to the one value of the saved population, so the checks
      // below, the count of runs and the records treat it like any other sweep of one population.
      Axes.Seeds = {Origin.Seed};
      Axes.Distributions = {Origin.Distribution};
      Axes.Voters = {Origin.VoterCount};
      Axes.Parties = {Origin.PartyCount};
      Axes.FromFile = Origin.FromFile;
      // Setting the voters here also keeps the last step of this function from opening
      // ElectoratePath: the voters come from the state, and the file they were once read from need
      // not be there any more.
      if (Origin.FromFile) Settings.Electorate = std::make_shared<const TElectorate>(*OriginSettings(*Loaded).Electorate);
      Settings.ElectoratePath = Origin.ElectoratePath;
      Settings.ElectorateSha256 = Origin.ElectorateSha256;
      // Done last, so LoadedState is set only when everything above has worked. It also keeps a
      // second call from reading the file again.
      Settings.LoadedState = std::move(Loaded);
    } catch (const TStateFileError& Error) {
      return Problem("load_state", Error.what());
    }
  }

  // Start cells are one per party, so they need one number of parties; the model checks the rest.
  if (!Settings.StartCells.empty()) {
    // With --parties 2,3 no one list of cells could fit both, so the number of values is tested
    // before the cells are.
    if (Axes.Parties.size() != 1)
      return Problem("start", "start cells need a single value of " + Name("parties") + ", not " +
                                  std::to_string(Axes.Parties.size()));
    // A stand-alone set of population settings with only the party count and the cells filled in,
    // so the model's own rules judge the cells without a population being built.
    TPopulationSettings Population;
    Population.PartyCount = Axes.Parties.front();
    Population.StartCells = Settings.StartCells;
    try {
      CheckPopulationSettings(Population);
    } catch (const TSettingsError& Error) {
      return Problem("start", Error.what());
    }
  }

  // A set of one rule per party fits runs of that many parties only.
  for (const TRuleSet& Set : Axes.RuleSets) {
    // One rule for every party fits any number of parties, so only sets with a rule for each are
    // compared. Each party count on the axis has to match: hunter+sticker with 2,3 parties fails
    // at 3.
    if (!Set.PerParty()) continue;
    for (const int Parties : Axes.Parties)
      if (Parties != Set.Named)
        return Problem("rules", Quoted(RuleSetWord(Set)) + " names " + std::to_string(Set.Named) +
                                    " rules, one per party, but " + Name("parties") + " " + std::to_string(Parties) +
                                    " makes runs of " + std::to_string(Parties) +
                                    " parties; give one rule per party, or one rule for every party");
  }
  // The popularity weights enter the probabilistic vote only.
  const auto Has = [](const auto& Values, auto Value) {
    return std::find(Values.begin(), Values.end(), Value) != Values.end();
  };
  // One shared appearance is enough to refuse, since a sweep makes every combination of its
  // values: probabilistic,nearest with constant,votes would contain nearest with votes.
  if (Has(Axes.VoteModels, TVoteModel::Nearest) && Has(Axes.PopularityRules, TPopularity::VotesDependent))
    return Problem("vote_model", "nearest cannot be given with " + Name("popularity") +
                                     " votes: the popularity weights are defined for the probabilistic vote model "
                                     "only; make a sweep of each");

  // Every run must have a round past the burn-in to average.
  for (const int32_t Rounds : Axes.Rounds)
    if (Settings.LongRun.BurnIn >= Rounds)
      return Problem("burn_in", std::to_string(Settings.LongRun.BurnIn) + " leaves no round to average in runs of " +
                                    Name("rounds") + " " + std::to_string(Rounds) +
                                    "; give a burn-in less than every value of " + Name("rounds"));

  // The whole sweep's runs, counted without building anything.
  uint64_t Total = static_cast<uint64_t>(Settings.Runs);
  // Once one factor is refused, the && stops any further multiplication, so Total stays within the
  // limit and later axes cannot make the answer true again.
  bool Fits = true;
  // No seeds given yet means one from the clock.
  for (const uint64_t Values : Axes.Sizes()) Fits = Fits && Multiplied(Total, Values == 0 ? 1 : Values);
  if (!Fits)
    return Problem("runs", "the sweep would make more than 1000000000 runs (seeds x distributions x voters x parties "
                           "x rule sets x vote models x rounds x popularity rules x " +
                               Name("runs") + "); make it smaller or split it into several sweeps");

  // A state is one population's: a sweep of several, or one cut into shards, has no one last state.
  if (!Settings.SaveStatePath.empty()) {
    // The same product without the runs per population, as several runs on one population still
    // end in one state. It cannot overflow: the count with the runs included has just passed the
    // limit.
    uint64_t Items = 1;
    for (const uint64_t Values : Axes.Sizes()) Items *= Values == 0 ? 1 : Values;
    if (Items != 1)
      return Problem("save_state", "a state is one population's, but the sweep makes " + std::to_string(Items) +
                                       " populations (one for each combination of its values); give one value of "
                                       "every axis");
    // Refused even though there is only one population here, since the other shards would have no
    // state of their own to write.
    if (Settings.ShardCount != 1)
      return Problem("save_state", "a sweep cut into shards has no one last state; save it from an unsharded run");
  }

  // Read last, once everything cheap to check is right: the file may be large.
  if (!Settings.ElectoratePath.empty() && !Settings.Electorate) {
    // Receives the file's content along with the parsed voters, so the hash below is that of the
    // bytes they were read from.
    std::string Content;
    try {
      Settings.Electorate =
          std::make_shared<const TElectorate>(ReadElectorateFile(Settings.ElectoratePath, &Content));
    } catch (const TElectorateError& Error) {
      return Problem("electorate", Error.what());
    }
    if (Digest) Settings.ElectorateSha256 = Digest(Content);
    // The file takes the place of the draw, so both axes are cut to one value: the count comes
    // from the file, and the distribution is a mere placeholder that the records show as "file".
    // More values would repeat the same voters.
    Axes.Distributions = {DefaultAxes().Distributions.front()};
    Axes.Voters = {Settings.Electorate->Count()};
    Axes.FromFile = true;
  }
  return {};
}

std::string ReadSettings(const std::vector<std::pair<std::string, std::vector<std::string>>>& Given,
                         TExperimentSettings& Settings, const TSettingNamer& Name, const TFileDigest& Digest) {
  // Gives null for a name that was not given. It stops at the first entry of a name, so several
  // values of one setting belong together in that entry's texts.
  const auto TextsOf = [&Given](const std::string& Keyword) -> const std::vector<std::string>* {
    for (const auto& [GivenName, Texts] : Given)
      if (GivenName == Keyword) return &Texts;
    return nullptr;
  };
  for (const auto& [GivenName, Texts] : Given) {
    const auto& Table = SettingsTable();
    // The loops below look up the table's names in Given and would pass over a misspelt one in
    // silence, so unknown names are refused here first. Recorded rows count as unknown:
    // seed_from_clock has no Check or Apply to call.
    const bool Known = std::any_of(Table.begin(), Table.end(), [&](const TSetting& Row) {
      return Row.Name == GivenName && Row.Kind != TSetting::TKind::Recorded;
    });
    if (!Known) return Name(GivenName) + ": no such setting";
  }
  // Every value first, then the pairs that cannot be given together, as the runner's parser
  // does: a pair is named from the setting earlier in the table, whichever row declares it.
  for (const TSetting& Row : SettingsTable()) {
    const std::vector<std::string>* Texts = TextsOf(Row.Name);
    if (!Texts) continue;
    // Every text is checked, including earlier ones that a setting of a single value will not use,
    // so a bad value is reported even when a later one replaces it.
    for (const std::string& Text : *Texts)
      if (std::string Problem = Row.Check(Text, Name); !Problem.empty()) return Name(Row.Name) + ": " + Problem;
  }
  const auto IsGiven = [&TextsOf](const std::string& Keyword) {
    const std::vector<std::string>* Texts = TextsOf(Keyword);
    // A name that comes with no texts counts as not given: it excludes nothing, and it is not
    // applied, where Texts.back() would read from an empty vector.
    return Texts && !Texts->empty();
  };
  for (const TSetting& Row : SettingsTable()) {
    if (!IsGiven(Row.Name)) continue;
    for (const TSetting& Other : SettingsTable()) {
      // Looked for in both rows, as an exclusion is declared in one of them only: seeds names
      // seed, but seed does not name seeds. Given together, seed is reached first, and the message
      // says that seed excludes seeds.
      const bool Excluded = std::find(Row.Excludes.begin(), Row.Excludes.end(), Other.Name) != Row.Excludes.end() ||
                            std::find(Other.Excludes.begin(), Other.Excludes.end(), Row.Name) != Other.Excludes.end();
      if (Excluded && IsGiven(Other.Name))
        return Name(Row.Name) + " excludes " + Name(Other.Name) + "; give only one of them";
    }
  }
  // Nothing has been written to Settings up to here, so a refused value or pair leaves it as the
  // caller passed it. A row that was not given is skipped and keeps its default.
  for (const TSetting& Row : SettingsTable())
    if (const std::vector<std::string>* Texts = TextsOf(Row.Name); Texts && !Texts->empty()) Row.Apply(Settings, *Texts);
  return FinishSettings(Settings, Name, Digest);
}

// Meant for finished settings, since the electorate, the loaded population and the axes they fill
// are set in FinishSettings. A row without a Describe is left out: a seed is recorded under seeds,
// whose reader it shares. Process rows are left out too, unless WithProcess asks for them.
TSettingValue::TRecord DescribeSettings(const TExperimentSettings& Settings, bool WithProcess) {
  TRecord Record;
  for (const TSetting& Row : SettingsTable())
    if (Row.Describe && (WithProcess || !Row.Process)) Record.emplace_back(Row.Name, Row.Describe(Settings));
  return Record;
}

}  // namespace quorvane
