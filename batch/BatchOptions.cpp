// Each settings flag maps its words onto the index the window's radio group would hold; the list
// of accepted words is kept once per flag (SettingWords.h) and used both to check and to explain.
#include "BatchOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string>
#include <thread>
#include <vector>

#include "SeedList.h"
#include "SettingWords.h"

namespace quorvane {

namespace {

// Turns the argument list into a TParseResult: run options, the help text or a one-line error. The
// flags are bound to local strings and to fields of Options, and CLI11 fills these during
// App.parse, running the validators on the way. Only after a successful parse are words turned
// into indices, seed texts into lists and the shard into its two numbers. The validators use the
// same helpers as that later step, so it meets only text that has already been accepted.
std::string FirstLine(const std::string& Text) { return Text.substr(0, Text.find('\n')); }

using TChoices = std::vector<std::string>;

std::string Joined(const TChoices& Choices) {
  std::string Text;
  // The separator goes in only once there is text before it, so "a" and "b" give "a|b".
  for (const auto& Choice : Choices) Text += (Text.empty() ? "" : "|") + Choice;
  return Text;
}

// The position in the list is the setting's value, so reordering a word list changes what a word
// selects. An unknown word gives -1, which the validator in AddChoices turns into an error.
int IndexOf(const TChoices& Choices, const std::string& Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i] == Value) return static_cast<int>(i);
  return -1;
}

// A flag that takes one word of a fixed list, or several separated by commas.
void AddChoices(CLI::App& App, const std::string& Flag, std::vector<std::string>& Values, const TChoices& Choices,
                const std::string& Default, const std::string& Description) {
  const std::string Accepted = Joined(Choices);
  // Values is bound by reference and filled during App.parse, after this call has returned, so it
  // must outlive the parse. The validator captures its lists by value for the same reason.
  App.add_option(Flag, Values, Description + " (one or more, separated by commas)")
      ->delimiter(',')
      ->check(CLI::Validator(
          [Choices, Accepted](std::string& Text) -> std::string {
            if (IndexOf(Choices, Text) >= 0) return {};
            return "'" + Text + "' is not one of " + Accepted;
          },
          "", "choice"))
      ->type_name(Accepted)
      ->default_str(Default);
}

// The indices of the words given, or Default when the flag was not given.
std::vector<int> Indices(const TChoices& Choices, const std::vector<std::string>& Values,
                         const std::vector<int>& Default) {
  // An absent flag leaves Values empty, and the axis then keeps the value it was initialised with.
  if (Values.empty()) return Default;
  std::vector<int> Result;
  // No -1 can get in here, since the words passed the check during the parse; order and repeats
  // are kept as typed.
  for (const auto& Value : Values) Result.push_back(IndexOf(Choices, Value));
  return Result;
}

// One seed, or with Several a list of seeds and ranges.
CLI::Validator SeedsValidator(bool Several) {
  return CLI::Validator(
      [Several](std::string& Text) -> std::string {
        // ParseSeedList would accept "3,7" or "1..5", so the single-seed flag turns away commas
        // and dots before calling it.
        if (!Several && Text.find_first_of(",.") != std::string::npos)
          return "'" + Text + "' is not a 32-bit unsigned integer (0 to 4294967295); use --seeds for several";
        std::string Error;
        if (!ParseSeedList(Text, Error)) return Error;
        return {};
      },
      "", "seeds");
}

// Reads unsigned decimal digits only: from_chars takes no leading space or plus sign, and no minus
// for an unsigned type. It stops at the first other character, so the End test is what rejects
// "12x"; a number beyond 64 bits fails through Status.
std::optional<uint64_t> Whole(const std::string& Text) {
  uint64_t Value = 0;
  if (Text.empty()) return std::nullopt;
  const auto [End, Status] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Status != std::errc{} || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

struct TShard {
  uint64_t K = 1, N = 1;
};

// Splits at the first slash: "2/4" gives K = 2 and N = 4. "1/2/3" fails because "2/3" is not a
// whole number, "/4" because its first half is empty, and "5/4" because K exceeds N.
std::optional<TShard> ParseShard(const std::string& Text) {
  const std::size_t Slash = Text.find('/');
  if (Slash == std::string::npos) return std::nullopt;
  const auto K = Whole(Text.substr(0, Slash));
  const auto N = Whole(Text.substr(Slash + 1));
  if (!K || !N || *N < 1 || *K < 1 || *K > *N) return std::nullopt;
  return TShard{*K, *N};
}

// A path flag needs a name.
CLI::Validator NonEmpty() {
  return CLI::Validator([](std::string& Text) -> std::string { return Text.empty() ? "a name is needed" : ""; }, "",
                        "name");
}

}  // namespace

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments) {
  TParseResult Result;
  // A reference into Result, so flags bound to Options fields write straight into what is
  // returned.
  TBatchOptions& Options = Result.Options;

  CLI::App App{"Runs the party competition model without a window: one run or a sweep of runs.", "quorvane-batch"};
  App.set_help_flag("-h,--help", "Print this help and exit");

  std::string Seed;
  // The pointer is kept so that --seeds can exclude this flag; giving both is a parse error.
  auto* SeedOption = App.add_option("--seed", Seed, "Seed of the population; default: the clock")
                         ->check(SeedsValidator(false))
                         ->type_name("0..4294967295");
  std::string Seeds;
  App.add_option("--seeds", Seeds, "Seeds of a sweep: a range A..B or a list, e.g. 1..1000 or 3,7,11")
      ->check(SeedsValidator(true))
      ->type_name("A..B|A,B,...")
      ->excludes(SeedOption);

  std::vector<std::string> Distributions, Parties, Rounds, Popularity;
  // The default word passed here is only shown in the help. The effective default is the index in
  // TBatchOptions::Axes, so the two have to be changed together.
  AddChoices(App, "--distribution", Distributions, DistributionWords(), "unimodal", "Distribution of the voters");
  AddChoices(App, "--parties", Parties, PartiesWords(), "5", "Number of parties");
  AddChoices(App, "--rounds", Rounds, RoundsWords(), "50", "Rounds of each run");
  AddChoices(App, "--popularity", Popularity, PopularityWords(), "constant",
             "Popularity rule: constant, or votes dependent");

  App.add_option("--runs", Options.Runs, "Runs made back to back on each population")
      ->check(CLI::Range(1, 1000000).description(""))
      ->type_name("1..1000000")
      ->default_str("1");

  App.add_option("--csv", Options.CsvPath, "Write one row per run, round and party to FILE")->check(NonEmpty())
      ->type_name("FILE");
  App.add_option("--summary", Options.SummaryPath, "Write one row per run to FILE")->check(NonEmpty())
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
  Options.Threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  App.add_option("--threads", Options.Threads, "Runs computed in parallel; the output does not depend on it")
      ->check(CLI::Range(1, 4096).description(""))
      ->type_name("1..4096")
      ->default_str("every core");

  std::string Shard;
  App.add_option("--shard", Shard, "Do the K-th of N equal slices of the sweep, K from 1 to N")
      ->check(CLI::Validator(
          [](std::string& Text) -> std::string {
            if (ParseShard(Text)) return {};
            return "'" + Text + "' is not K/N with 1 <= K <= N";
          },
          "", "shard"))
      ->type_name("K/N");

  App.add_flag("--quiet", Options.Quiet, "No progress bar");
  App.add_flag("--force", Options.Force, "Overwrite output files that exist");

  // CLI11's parse of a vector takes the arguments from the back, so they are handed over in
  // reverse order.
  std::vector<std::string> Reversed(Arguments.rbegin(), Arguments.rend());
  try {
    // CallForHelp and ExtrasError both derive from ParseError, so their handlers must come before
    // the general one, which would otherwise catch them.
    App.parse(Reversed);
  } catch (const CLI::CallForHelp&) {
    Result.Kind = TParseResult::TKind::Help;
    Result.Message = App.help();
    return Result;
  } catch (const CLI::ExtrasError& Error) {
    Result.Kind = TParseResult::TKind::Error;
    // This list is written out by hand, so a new flag has to be added here as well as above.
    Result.Message = "quorvane-batch: " + FirstLine(Error.what()) +
                     "; accepted flags: --seed, --seeds, --distribution, --parties, --rounds, --popularity, --runs, "
                     "--csv, --summary, --png-dir, --map-png, --chart-png, --threads, --shard, --quiet, --force, --help";
    return Result;
  } catch (const CLI::ParseError& Error) {
    Result.Kind = TParseResult::TKind::Error;
    Result.Message = "quorvane-batch: " + FirstLine(Error.what());
    return Result;
  }

  std::string Unused;
  TSweepAxes& Axes = Options.Axes;
  // The text passed its validator, so this second reading yields the list and Unused stays empty.
  // With neither seed flag given, Axes.Seeds remains empty, which stands for one seed from the
  // clock.
  if (!Seed.empty()) Axes.Seeds = ParseSeedList(Seed, Unused).value_or(std::vector<uint32_t>{});
  if (!Seeds.empty()) Axes.Seeds = ParseSeedList(Seeds, Unused).value_or(std::vector<uint32_t>{});
  Axes.Distributions = Indices(DistributionWords(), Distributions, Axes.Distributions);
  Axes.PartiesIndices = Indices(PartiesWords(), Parties, Axes.PartiesIndices);
  Axes.RoundsIndices = Indices(RoundsWords(), Rounds, Axes.RoundsIndices);
  Axes.PopularityRules = Indices(PopularityWords(), Popularity, Axes.PopularityRules);
  // Without --shard the text is empty and ParseShard returns nothing, so the slice stays 1 of 1,
  // the whole sweep.
  if (const auto Slice = ParseShard(Shard)) {
    Options.ShardIndex = Slice->K;
    Options.ShardCount = Slice->N;
  }
  return Result;
}

}  // namespace quorvane
