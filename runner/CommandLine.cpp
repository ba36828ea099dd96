// A named setting maps its words onto the index the model takes; the list of accepted words is kept
// once per flag (SettingWords.h) and used both to check and to explain. A counted setting is a
// whole number in a range. CLI11 finds the flags and their values; every value is taken as text and
// read here, so that one rule for numbers and lists holds everywhere and every message says what is
// accepted. The defaults are DefaultAxes(), which the help names too.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "experiment/SeedList.h"
#include "experiment/SettingWords.h"
#include "output/Sha256.h"
#include "model/ModelSettings.h"

namespace quorvane {

namespace {

std::string FirstLine(const std::string& Text) { return Text.substr(0, Text.find('\n')); }

std::string Quote(const std::string& Text) { return "'" + Text + "'"; }

using TChoices = std::vector<std::string>;

std::string Joined(const TChoices& Choices) {
  std::string Text;
  for (const auto& Choice : Choices) Text += (Text.empty() ? "" : "|") + Choice;
  return Text;
}

int IndexOf(const TChoices& Choices, const std::string& Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i] == Value) return static_cast<int>(i);
  return -1;
}

// The items of a comma-separated list, empty ones included.
std::vector<std::string> Items(const std::string& Text) {
  std::vector<std::string> Found;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Comma = Text.find(',', Start);
    Found.push_back(Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
    if (Comma == std::string::npos) return Found;
    Start = Comma + 1;
  }
}

// Empty when every item of Text is one of Choices, otherwise what is wrong and what is accepted.
std::string CheckChoices(const std::string& Text, const TChoices& Choices) {
  const std::string Accepted = Joined(Choices);
  for (const std::string& Item : Items(Text)) {
    if (Item.empty()) return Quote(Text) + " has an empty item; give one or more of " + Accepted + " separated by commas";
    if (IndexOf(Choices, Item) < 0) return Quote(Item) + " is not one of " + Accepted;
  }
  return {};
}

std::string Range(uint64_t Min, uint64_t Max) { return std::to_string(Min) + " to " + std::to_string(Max); }

// Empty when every item of Text is a whole number from Min to Max, otherwise what is wrong and
// what is accepted.
std::string CheckNumbers(const std::string& Text, uint64_t Min, uint64_t Max) {
  for (const std::string& Item : Items(Text)) {
    if (Item.empty())
      return Quote(Text) + " has an empty item; give one or more whole numbers from " + Range(Min, Max) +
             " separated by commas";
    const auto Value = ParseDecimal(Item, Max);
    if (!Value || *Value < Min)
      return Quote(Item) + " is not accepted; give a whole number from " + Range(Min, Max) +
             " in decimal digits (no sign, blank or leading zero)";
  }
  return {};
}

// A flag that takes one value or several separated by commas, each checked by Check; it may be
// repeated.
CLI::Option* AddList(CLI::App& App, const std::string& Flag, std::vector<std::string>& Values,
                     std::function<std::string(const std::string&)> Check, const std::string& TypeName,
                     const std::string& Default, const std::string& Description) {
  return App.add_option(Flag, Values, Description + " (one or more, separated by commas)")
      ->check(CLI::Validator([Check](std::string& Text) { return Check(Text); }, "", "list"))
      ->type_name(TypeName)
      ->default_str(Default)
      ->allow_extra_args(false);
}

// A flag that takes one word of a fixed list, or several.
CLI::Option* AddChoices(CLI::App& App, const std::string& Flag, std::vector<std::string>& Values,
                        const TChoices& Choices, int Default, const std::string& Description) {
  return AddList(
      App, Flag, Values, [Choices](const std::string& Text) { return CheckChoices(Text, Choices); }, Joined(Choices),
      Choices[Default], Description);
}

// A flag that takes one whole number from Min to Max, or several.
CLI::Option* AddNumbers(CLI::App& App, const std::string& Flag, std::vector<std::string>& Values, uint64_t Min,
                        uint64_t Max, int64_t Default, const std::string& Description) {
  return AddList(
      App, Flag, Values, [Min, Max](const std::string& Text) { return CheckNumbers(Text, Min, Max); },
      std::to_string(Min) + ".." + std::to_string(Max), std::to_string(Default), Description);
}

// The values of the items given, each read by Value, or Default when the flag was not given.
template <class T, class TRead>
std::vector<T> Values(const std::vector<std::string>& Given, const std::vector<T>& Default, TRead&& Value) {
  if (Given.empty()) return Default;
  std::vector<T> Result;
  for (const auto& Text : Given)
    for (const std::string& Item : Items(Text)) Result.push_back(static_cast<T>(Value(Item)));
  return Result;
}

// The cells of --start, "X,Y;X,Y;...", each number read as a cell's column or row; the grid's
// bounds and the count are the model's to check.
std::optional<std::vector<TCellPosition>> ParseCells(const std::string& Text) {
  std::vector<TCellPosition> Cells;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Semicolon = Text.find(';', Start);
    const std::string Pair = Text.substr(Start, Semicolon == std::string::npos ? std::string::npos : Semicolon - Start);
    const std::size_t Comma = Pair.find(',');
    if (Comma == std::string::npos) return std::nullopt;
    const auto Column = ParseDecimal(Pair.substr(0, Comma), 255);
    const auto Row = ParseDecimal(Pair.substr(Comma + 1), 255);
    if (!Column || !Row) return std::nullopt;
    Cells.push_back({static_cast<uint8_t>(*Column), static_cast<uint8_t>(*Row)});
    if (Semicolon == std::string::npos) return Cells;
    Start = Semicolon + 1;
  }
}

// A whole number from Min to Max.
CLI::Validator Whole(uint64_t Min, uint64_t Max) {
  return CLI::Validator(
      [Min, Max](std::string& Text) -> std::string {
        const auto Value = ParseDecimal(Text, Max);
        if (Value && *Value >= Min) return {};
        return Quote(Text) + " is not accepted; give a whole number from " + std::to_string(Min) + " to " +
               std::to_string(Max) + " in decimal digits (no sign, blank or leading zero)";
      },
      "", "whole");
}

// One seed, or with Several a list of seeds and ranges.
CLI::Validator SeedsValidator(bool Several) {
  return CLI::Validator(
      [Several](std::string& Text) -> std::string {
        if (!Several && Text.find_first_of(",.") != std::string::npos)
          return Quote(Text) + " is not a seed (0 to 4294967295); use --seeds for several";
        std::string Error;
        if (!ParseSeedList(Text, Error)) return Error;
        return {};
      },
      "", "seeds");
}

struct TShard {
  uint64_t K = 1, N = 1;
};

std::optional<TShard> ParseShard(const std::string& Text) {
  const std::size_t Slash = Text.find('/');
  if (Slash == std::string::npos) return std::nullopt;
  const auto K = ParseDecimal(Text.substr(0, Slash), UINT64_MAX);
  const auto N = ParseDecimal(Text.substr(Slash + 1), UINT64_MAX);
  if (!K || !N || *N < 1 || *K < 1 || *K > *N) return std::nullopt;
  return TShard{*K, *N};
}

// A path flag needs a name.
CLI::Validator NonEmpty() {
  return CLI::Validator(
      [](std::string& Text) -> std::string { return Text.empty() ? "'' is not accepted; a name is needed" : ""; }, "",
      "name");
}

const char* const AcceptedFlags =
    "accepted flags: --seed, --seeds, --distribution, --voters, --parties, --rounds, --popularity, --electorate, "
    "--start, --stop-when-still, --runs, --csv, --summary, --party-summary, --png-dir, --map-png, --chart-png, "
    "--threads, --cache-mb, --shard, --progress, --quiet, --force, --version, --help";

bool Multiplied(uint64_t& Total, uint64_t Factor) {
  if (Factor != 0 && Total > MaxSweepRuns / Factor) return false;
  Total *= Factor;
  return true;
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& Arguments) {
  for (const std::string& Argument : Arguments)
    if (Argument == "--") return false;
    else if (Argument == "-h" || Argument == "--help") return true;
  return false;
}

const TSweepAxes& DefaultAxes() {
  static const TSweepAxes Axes{{}, {0}, {WindowVoters}, {5}, {50}, {0}};
  return Axes;
}

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments) {
  TParseResult Result;
  TBatchOptions& Options = Result.Options;

  CLI::App App{"Runs the party competition model without a window: one run or a sweep of runs.", "quorvane-batch"};
  App.set_help_flag();
  bool HelpAsked = false;  // found before the parse, see below; here for the help text
  App.add_flag("-h,--help", HelpAsked, "Print this help and exit");
  bool Version = false;
  App.add_flag("--version", Version, "Print the version, the commit built from and the engine's instruction set");

  std::string Seed;
  auto* SeedOption = App.add_option("--seed", Seed, "Seed of the population; default: the clock (printed as 'seed: N')")
                         ->check(SeedsValidator(false))
                         ->type_name("0..4294967295");
  std::string Seeds;
  App.add_option("--seeds", Seeds, "Seeds of a sweep: a range A..B or a list, e.g. 1..1000 or 3,7,11")
      ->check(SeedsValidator(true))
      ->type_name("A..B|A,B,...")
      ->excludes(SeedOption);

  const TSweepAxes& Default = DefaultAxes();
  std::vector<std::string> Distributions, Voters, Parties, Rounds, Popularity;
  auto* DistributionOption = AddChoices(App, "--distribution", Distributions, DistributionWords(),
                                        Default.Distributions.front(), "Distribution of the voters");
  auto* VotersOption =
      AddNumbers(App, "--voters", Voters, 0, MaxVoters, Default.Voters.front(), "Number of voters drawn");
  AddNumbers(App, "--parties", Parties, 1, MaxParties, Default.Parties.front(), "Number of parties");
  AddNumbers(App, "--rounds", Rounds, 1, MostRounds, Default.Rounds.front(), "Most rounds of each run");
  AddChoices(App, "--popularity", Popularity, PopularityWords(), Default.PopularityRules.front(),
             "Popularity rule: constant, or votes dependent");
  App.add_option("--electorate", Options.ElectoratePath,
                 "Take the voters from FILE in place of a draw: the header x,y, then one voter per line as two "
                 "integers from -20000 to 20000 (pixels of the plane)")
      ->check(NonEmpty())
      ->type_name("FILE")
      ->excludes(DistributionOption)
      ->excludes(VotersOption);
  std::string Start;
  App.add_option("--start", Start,
                 "Start party p on the p-th cell given (column and row from 1 to 50, all different), one cell per "
                 "party; only with a single value of --parties")
      ->type_name("\"X,Y;X,Y;...\"");
  App.add_flag("--stop-when-still", Options.StopWhenStill,
               "End a run after the first round in which no party changed its cell");

  std::string Runs;
  App.add_option("--runs", Runs,
                 "Runs made back to back on each population; the whole sweep (items x runs) has at most 1000000000")
      ->check(Whole(1, MaxRuns))
      ->type_name("1..1000000")
      ->default_str("1");

  App.add_option("--csv", Options.CsvPath,
                 "Write one row per run, round and party to FILE; '-': to standard output (no log lines)")
      ->check(NonEmpty())
      ->type_name("FILE");
  App.add_option("--summary", Options.SummaryPath, "Write one row per run to FILE; '-': to standard output (no log lines)")
      ->check(NonEmpty())
      ->type_name("FILE");
  App.add_option("--party-summary", Options.PartySummaryPath,
                 "Write one row per run and party to FILE; '-': to standard output (no log lines)")
      ->check(NonEmpty())
      ->type_name("FILE");
  App.add_option("--png-dir", Options.PngDir, "Write each run's map and chart to DIR as run-<n>-map.png, run-<n>-chart.png")
      ->check(NonEmpty())
      ->type_name("DIR");
  App.add_option("--map-png", Options.MapPng, "Write the map after the last run to FILE")->check(NonEmpty())
      ->type_name("FILE");
  App.add_option("--chart-png", Options.ChartPng, "Write the \"Change of Votes\" box after the last run to FILE")
      ->check(NonEmpty())
      ->type_name("FILE");

  // The help names the default without counting the cores: the manual page is made from it and
  // must read the same on every machine.
  std::string Threads;
  App.add_option("--threads", Threads, "Runs computed in parallel; the output does not depend on it")
      ->check(Whole(1, MaxThreads))
      ->type_name("1..256")
      ->default_str("every core, at most 256");
  std::string CacheMegabytes;
  App.add_option("--cache-mb", CacheMegabytes,
                 "Memory each run in parallel may keep for the engine's cache, in MiB; the output does not depend on it")
      ->check(Whole(0, MaxCacheMegabytes))
      ->type_name("0..1048576")
      ->default_str(std::to_string(DefaultCacheBytes >> 20));

  std::string Shard;
  App.add_option("--shard", Shard,
                 "Do the K-th of N contiguous slices of the sweep of about equal estimated work, K from 1 to N")
      ->check(CLI::Validator(
          [](std::string& Text) -> std::string {
            if (ParseShard(Text)) return {};
            return Quote(Text) + " is not K/N with 1 <= K <= N, both whole numbers in decimal digits";
          },
          "", "shard"))
      ->type_name("K/N");

  std::string Progress;
  auto* ProgressOption =
      App.add_option("--progress", Progress,
                     "auto: a bar on a terminal, nothing otherwise; bar; lines: a line on standard error every 5 s "
                     "and at the end; none")
          ->check(CLI::Validator(
              [](std::string& Text) -> std::string {
                if (IndexOf({"auto", "bar", "lines", "none"}, Text) >= 0) return {};
                return Quote(Text) + " is not one of auto|bar|lines|none";
              },
              "", "progress"))
          ->type_name("auto|bar|lines|none")
          ->default_str("auto");
  bool Quiet = false;
  App.add_flag("--quiet", Quiet, "The same as --progress none")->excludes(ProgressOption);
  App.add_flag("--force", Options.Force,
               "Replace output files that exist (regular files only); with --png-dir, an existing folder's pictures "
               "are replaced file by file");
  App.footer(
      "Every output is checked before any work, written whole under a temporary name beside it and put in place with "
      "a manifest (FILE.manifest.json, or manifest.json in DIR) only when the work is done; an interrupted run "
      "leaves no output file, but a table sent to standard output ('-') may be left partial.\n\n"
      "quorvane-batch join OUT PART... joins the files of one output of the shards of a sweep (--shard) into the "
      "file one process would have written, checked against their manifests; see quorvane-batch join --help.");

  if (AsksForHelp(Arguments)) {
    Result.Kind = TParseResult::TKind::Help;
    Result.Message = App.help();
    return Result;
  }

  const auto Failure = [&](const std::string& Message) {
    Result.Kind = TParseResult::TKind::Error;
    Result.Message = "quorvane-batch: " + Message;
    return Result;
  };
  App.allow_extras();
  std::vector<std::string> Reversed(Arguments.rbegin(), Arguments.rend());  // CLI11 reads from the back
  try {
    App.parse(Reversed);
  } catch (const CLI::ConversionError& Error) {
    // A flag without a value given one ("--quiet=maybe").
    for (const std::string& Argument : Arguments)
      for (const char* Flag : {"--quiet", "--force", "--stop-when-still", "--version", "--help"})
        if (Argument.rfind(std::string(Flag) + "=", 0) == 0)
          return Failure(std::string(Flag) + ": " + Quote(Argument.substr(std::string(Flag).size() + 1)) +
                         " is not accepted; " + Flag + " takes no value");
    return Failure(FirstLine(Error.what()));
  } catch (const CLI::ExcludesError& Error) {
    const std::string Line = FirstLine(Error.what());
    return Failure(Line + "; give only one of them" +
                   (Line.find("--quiet") != std::string::npos ? " (--quiet is --progress none)" : ""));
  } catch (const CLI::ParseError& Error) {
    return Failure(FirstLine(Error.what()));
  }
  if (const std::vector<std::string> Extras = App.remaining(); !Extras.empty()) {
    std::string Listed;
    for (const std::string& Extra : Extras) Listed += (Listed.empty() ? "" : " ") + Extra;
    return Failure(std::string(Extras.size() == 1 ? "this argument was not expected: " : "these arguments were not expected: ") +
                   Listed + "; " + AcceptedFlags);
  }
  if (Version) {
    Result.Kind = TParseResult::TKind::Version;
    return Result;
  }

  std::string Unused;
  TSweepAxes& Axes = Options.Axes;
  if (!Seed.empty()) Axes.Seeds = ParseSeedList(Seed, Unused).value_or(TSeedList{});
  if (!Seeds.empty()) Axes.Seeds = ParseSeedList(Seeds, Unused).value_or(TSeedList{});
  const auto Word = [](const TChoices& Choices) {
    return [&Choices](const std::string& Item) { return IndexOf(Choices, Item); };
  };
  const auto Number = [](const std::string& Item) { return *ParseDecimal(Item, UINT32_MAX); };
  Axes.Distributions = Values(Distributions, Default.Distributions, Word(DistributionWords()));
  Axes.Voters = Values(Voters, Default.Voters, Number);
  Axes.Parties = Values(Parties, Default.Parties, Number);
  Axes.Rounds = Values(Rounds, Default.Rounds, Number);
  Axes.PopularityRules = Values(Popularity, Default.PopularityRules, Word(PopularityWords()));
  if (!Runs.empty()) Options.Runs = static_cast<int>(*ParseDecimal(Runs, MaxRuns));
  if (!CacheMegabytes.empty())
    Options.CacheBytes = static_cast<std::size_t>(*ParseDecimal(CacheMegabytes, MaxCacheMegabytes)) << 20;

  // Start cells are one per party, so they need one number of parties; the model checks the rest.
  if (!Start.empty()) {
    const auto Cells = ParseCells(Start);
    if (!Cells)
      return Failure("--start: " + Quote(Start) +
                     " is not accepted; give one column,row pair per party separated by ';', e.g. \"1,1;50,50\"");
    if (Axes.Parties.size() != 1)
      return Failure("--start: start cells need a single value of --parties, not " +
                     std::to_string(Axes.Parties.size()));
    TPopulationSettings Population;
    Population.PartyCount = Axes.Parties.front();
    Population.StartCells = *Cells;
    try {
      CheckPopulationSettings(Population);
    } catch (const TSettingsError& Error) {
      return Failure("--start: " + std::string(Error.what()));
    }
    Options.StartCells = *Cells;
  }
  Options.Threads = Threads.empty() ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxThreads)
                                    : static_cast<int>(*ParseDecimal(Threads, MaxThreads));
  if (const auto Slice = ParseShard(Shard)) {
    Options.ShardIndex = Slice->K;
    Options.ShardCount = Slice->N;
  }
  if (Quiet) Options.Progress = TProgressMode::None;
  if (!Progress.empty())
    Options.Progress = static_cast<TProgressMode>(IndexOf({"auto", "bar", "lines", "none"}, Progress));

  // The whole sweep's runs, counted without building anything.
  uint64_t Total = static_cast<uint64_t>(Options.Runs);
  const bool Fits = Multiplied(Total, Axes.Seeds.empty() ? 1 : Axes.Seeds.size()) &&
                    Multiplied(Total, Axes.Distributions.size()) && Multiplied(Total, Axes.Voters.size()) &&
                    Multiplied(Total, Axes.Parties.size()) && Multiplied(Total, Axes.Rounds.size()) &&
                    Multiplied(Total, Axes.PopularityRules.size());
  if (!Fits)
    return Failure("--runs: the sweep would make more than 1000000000 runs (seeds x distributions x voters x parties x "
                   "rounds x popularity rules x --runs); make it smaller or split it into several sweeps");

  // Read last, once everything cheap to check is right: the file may be large.
  if (!Options.ElectoratePath.empty()) {
    std::string Content;
    try {
      Options.Electorate = std::make_shared<const TElectorate>(ReadElectorateFile(Options.ElectoratePath, &Content));
    } catch (const TElectorateError& Error) {
      return Failure("--electorate: " + std::string(Error.what()));
    }
    Options.ElectorateSha256 = Sha256Hex(Content);
    Axes.Distributions = {FileDistribution};
    Axes.Voters = {Options.Electorate->Count()};
  }
  return Result;
}

}  // namespace quorvane
