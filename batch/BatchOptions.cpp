// Each flag maps its text onto the index the window's radio group would hold, through CLI11's
// checked transformers, so the accepted values are listed in one place per flag.
#include "BatchOptions.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace quorvane {

namespace {

std::string FirstLine(const std::string& Text) { return Text.substr(0, Text.find('\n')); }

using TChoices = std::vector<std::string>;

std::string Joined(const TChoices& Choices) {
  std::string Text;
  for (const auto& Choice : Choices) Text += (Text.empty() ? "" : "|") + Choice;
  return Text;
}

// A flag that takes one of a fixed list of words; its position in the list is the index the
// window's radio group would hold.
void AddChoice(CLI::App& App, const std::string& Flag, std::string& Value, const TChoices& Choices,
               const std::string& Description) {
  const std::string Accepted = Joined(Choices);
  App.add_option(Flag, Value, Description)
      ->check(CLI::Validator(
          [Choices, Accepted](std::string& Text) -> std::string {
            for (const auto& Choice : Choices)
              if (Text == Choice) return {};
            return "'" + Text + "' is not one of " + Accepted;
          },
          "", "choice"))
      ->type_name(Accepted)
      ->default_str(Value);
}

int IndexOf(const TChoices& Choices, const std::string& Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i] == Value) return static_cast<int>(i);
  return -1;
}

// Decimal digits only, at most 4294967295.
CLI::Validator SeedValidator() {
  return CLI::Validator(
      [](std::string& Text) -> std::string {
        const std::string Error = "'" + Text + "' is not a 32-bit unsigned integer (0 to 4294967295)";
        if (Text.empty() || Text.size() > 10) return Error;
        for (const char Digit : Text)
          if (Digit < '0' || Digit > '9') return Error;
        if (std::stoull(Text) > 4294967295ULL) return Error;
        return {};
      },
      "", "seed");
}

// A file name for a picture: any text but the empty one.
CLI::Validator FileNameValidator() {
  return CLI::Validator(
      [](std::string& Text) -> std::string { return Text.empty() ? "the file name is empty" : ""; }, "", "file");
}

}  // namespace

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments) {
  TParseResult Result;
  TBatchOptions& Options = Result.Options;

  CLI::App App{"Runs the party competition model without a window and prints the log lines.",
               "quorvane-batch"};
  App.set_help_flag("-h,--help", "Print this help and exit");

  std::string Seed;
  App.add_option("--seed", Seed, "Seed of the population; default: the clock")
      ->check(SeedValidator())
      ->type_name("0..4294967295");

  std::string Distribution = "unimodal";
  AddChoice(App, "--distribution", Distribution, {"unimodal", "bimodal", "flat"}, "Distribution of the voters");
  std::string Parties = "5";
  AddChoice(App, "--parties", Parties, {"2", "3", "5", "10"}, "Number of parties");
  std::string Rounds = "50";
  AddChoice(App, "--rounds", Rounds, {"20", "50", "100", "200"}, "Rounds of each run");
  std::string Popularity = "constant";
  AddChoice(App, "--popularity", Popularity, {"constant", "votes"},
            "Popularity rule: constant, or votes dependent");

  App.add_option("--runs", Options.Runs, "Runs made back to back on the one population")
      ->check(CLI::Range(1, 1000000).description(""))
      ->type_name("1..1000000")
      ->default_str("1");

  App.add_option("--map-png", Options.MapPng, "After the last run, write the map box as a PNG file")
      ->check(FileNameValidator())
      ->type_name("FILE");
  App.add_option("--chart-png", Options.ChartPng,
                 "After the last run, write the \"Change of Votes\" box as a PNG file")
      ->check(FileNameValidator())
      ->type_name("FILE");

  std::vector<std::string> Reversed(Arguments.rbegin(), Arguments.rend());
  try {
    App.parse(Reversed);
  } catch (const CLI::CallForHelp&) {
    Result.Kind = TParseResult::TKind::Help;
    Result.Message = App.help();
    return Result;
  } catch (const CLI::ExtrasError& Error) {
    Result.Kind = TParseResult::TKind::Error;
    Result.Message = "quorvane-batch: " + FirstLine(Error.what()) +
                     "; accepted flags: --seed, --distribution, --parties, --rounds, --popularity, --runs, "
                     "--map-png, --chart-png, --help";
    return Result;
  } catch (const CLI::ParseError& Error) {
    Result.Kind = TParseResult::TKind::Error;
    Result.Message = "quorvane-batch: " + FirstLine(Error.what());
    return Result;
  }
  if (!Seed.empty()) Options.Seed = static_cast<uint32_t>(std::stoul(Seed));
  Options.DistributionIndex = IndexOf({"unimodal", "bimodal", "flat"}, Distribution);
  Options.PartiesIndex = IndexOf({"2", "3", "5", "10"}, Parties);
  Options.RoundsIndex = IndexOf({"20", "50", "100", "200"}, Rounds);
  Options.PopularityRule = IndexOf({"constant", "votes"}, Popularity);
  return Result;
}

}  // namespace quorvane
