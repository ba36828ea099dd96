// The flags of the experiment's settings are added row by row from the settings table, in its
// order, with the runner's output flags between the settings of what is made and those of how
// (threads, cache, shard), which is the order of --help. CLI11 finds the flags and their values;
// every value is taken as text and checked by its row, so the runner and the Python package accept
// and refuse alike, with the same words.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <map>
#include <string>
#include <vector>

#include "experiment/SettingsTable.h"
#include "experiment/Sweep.h"
#include "model/QuotedText.h"
#include "output/Sha256.h"

namespace quorvane {

namespace {

std::string FirstLine(const std::string& Text) { return Text.substr(0, Text.find('\n')); }


// A flag's value checked by Check, one line of what is wrong, other settings named by their flags.
CLI::Validator Checked(std::function<std::string(const std::string&, const TSettingNamer&)> Check) {
  return CLI::Validator([Check = std::move(Check)](std::string& Text) { return Check(Text, FlagName); }, "", "");
}

// A path flag needs a name.
CLI::Validator NonEmpty() { return Checked(CheckFileName); }

// "accepted flags: --seed, ..., --version, --help": every flag in the order of the help, the two
// that print something else last.
std::string AcceptedFlags(const CLI::App& App) {
  std::string Text = "accepted flags: ";
  for (const CLI::Option* Option : App.get_options()) {
    const std::string Flag = Option->get_name();
    if (Flag != "--help" && Flag != "--version") Text += Flag + ", ";
  }
  return Text + "--version, --help";
}

// The texts each flag of a setting was given, as CLI11 fills them.
struct TGivenTexts {
  std::map<std::string, std::vector<std::string>> Texts;  // every occurrence
  std::map<std::string, bool> Switches;
  std::map<std::string, CLI::Option*> Options;
};

// Adds the flag of every setting of the table that is (Process) or is not a setting of how the
// sweep is made, in the table's order.
void AddSettings(CLI::App& App, TGivenTexts& Given, bool Process) {
  for (const TSetting& Row : SettingsTable()) {
    if (Row.Kind == TSetting::TKind::Recorded || Row.Process != Process) continue;
    const std::string Flag = FlagName(Row.Name);
    CLI::Option* Option = nullptr;
    if (Row.Kind == TSetting::TKind::Switch) {
      Option = App.add_flag(Flag, Given.Switches[Row.Name], Row.Help);
    } else {
      // Every occurrence is kept, one text each, so that a flag given twice is found and refused.
      Option = App.add_option(Flag, Given.Texts[Row.Name], Row.Axis ? Row.Help + " (one or more, separated by commas)"
                                                                     : Row.Help)
                   ->check(Checked(Row.Check))
                   ->allow_extra_args(false);
    }
    if (!Row.TypeName.empty()) Option->type_name(Row.TypeName);
    if (!Row.Default.empty()) Option->default_str(Row.Default);
    Given.Options[Row.Name] = Option;
  }
}

// The texts of every setting given, in the table's order.
std::vector<std::pair<const TSetting*, std::vector<std::string>>> GivenSettings(TGivenTexts& Given) {
  std::vector<std::pair<const TSetting*, std::vector<std::string>>> Found;
  for (const TSetting& Row : SettingsTable()) {
    const auto Option = Given.Options.find(Row.Name);
    if (Option == Given.Options.end() || Option->second->count() == 0) continue;
    if (Row.Kind == TSetting::TKind::Switch) {
      if (Given.Switches[Row.Name]) Found.push_back({&Row, {}});
    } else {
      Found.push_back({&Row, Given.Texts[Row.Name]});
    }
  }
  return Found;
}

int IndexOf(const std::vector<std::string>& Choices, const std::string& Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i] == Value) return static_cast<int>(i);
  return -1;
}

// The runner's own outputs, in the order of the help.
void AddOutputFlags(CLI::App& App, TBatchOptions& Options) {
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
  App.add_option("--movie", Options.Movie,
                 "Write a movie of the runs to FILE (.mp4: H.264, .webm: VP9, .gif): the \"Change of Votes\" box and "
                 "the map at the start and after every round; several runs of one population follow each other; a "
                 "sweep of several populations needs --movie-dir")
      ->check(Checked([](const std::string& Text, const TSettingNamer& Name) {
        if (std::string Problem = CheckFileName(Text, Name); !Problem.empty()) return Problem;
        return CheckMovieName(Text);
      }))
      ->type_name("FILE");
  App.add_option("--movie-dir", Options.MovieDir,
                 "Write each run's movie to DIR as run-<n>.<ext>, n padded with zeros so that the names sort")
      ->check(NonEmpty())
      ->type_name("DIR");
  App.add_option("--movie-format", Options.MovieFormat, "The format of the movies in --movie-dir")
      ->check(Checked([](const std::string& Text, const TSettingNamer&) -> std::string {
        if (Text == "mp4" || Text == "webm" || Text == "gif") return {};
        return Quoted(Text) + " is not one of mp4|webm|gif";
      }))
      ->type_name("mp4|webm|gif")
      ->default_str("mp4");
  App.add_option("--fps", Options.Fps, "Frames per second of the movies")
      ->check(Checked([](const std::string& Text, const TSettingNamer&) -> std::string {
        std::size_t Used = 0;
        int Value = 0;
        try {
          Value = std::stoi(Text, &Used);
        } catch (const std::exception&) {
          Used = 0;
        }
        if (Used == Text.size() && Used > 0 && Text[0] != '+' && Value >= MinMovieFps && Value <= MaxMovieFps) return {};
        return Quoted(Text) + " is not a whole number in " + std::to_string(MinMovieFps) + ".." +
               std::to_string(MaxMovieFps);
      }))
      ->type_name(std::to_string(MinMovieFps) + ".." + std::to_string(MaxMovieFps))
      ->default_str("10");
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& Arguments) {
  for (const std::string& Argument : Arguments)
    if (Argument == "--") return false;
    else if (Argument == "-h" || Argument == "--help") return true;
  return false;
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

  TGivenTexts Given;
  AddSettings(App, Given, false);
  AddOutputFlags(App, Options);
  AddSettings(App, Given, true);
  for (const TSetting& Row : SettingsTable())
    for (const std::string& Other : Row.Excludes) Given.Options.at(Row.Name)->excludes(Given.Options.at(Other));

  const std::vector<std::string> ProgressWords{"auto", "bar", "lines", "none"};
  std::string Progress;
  auto* ProgressOption =
      App.add_option("--progress", Progress,
                     "auto: a bar on a terminal, nothing otherwise; bar; lines: a line on standard error every 5 s "
                     "and at the end; none")
          ->check(Checked([&ProgressWords](const std::string& Text, const TSettingNamer&) -> std::string {
            if (IndexOf(ProgressWords, Text) >= 0) return {};
            return Quoted(Text) + " is not one of auto|bar|lines|none";
          }))
          ->type_name("auto|bar|lines|none")
          ->default_str("auto");
  bool Quiet = false;
  App.add_flag("--quiet", Quiet, "The same as --progress none")->excludes(ProgressOption);
  App.add_flag("--clean-stale", Options.CleanStale,
               "Remove the temporaries that processes no longer running left beside the outputs (a run killed "
               "outright, or finished outputs kept after a failed commit); without it they are only reported");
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
      for (const char* Flag : {"--quiet", "--force", "--clean-stale", "--stop-when-still", "--trace", "--version", "--help"})
        if (Argument.rfind(std::string(Flag) + "=", 0) == 0)
          return Failure(std::string(Flag) + ": " + Quoted(Argument.substr(std::string(Flag).size() + 1)) +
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
                   Listed + "; " + AcceptedFlags(App));
  }
  if (Version) {
    Result.Kind = TParseResult::TKind::Version;
    return Result;
  }
  // A flag given twice is refused, a list's too (a list is one value with commas), so that a
  // wrapper's --rounds 200 and a user's --rounds 50 never make a sweep of both.
  for (const TSetting& Row : SettingsTable()) {
    const auto Texts = Given.Texts.find(Row.Name);
    if (Texts == Given.Texts.end() || Texts->second.size() < 2) continue;
    const std::string Flag = FlagName(Row.Name);
    return Failure(Flag + ": given " + std::to_string(Texts->second.size()) + " times; give it once" +
                   (Row.Axis ? ", with the values separated by commas (" + Flag + " " + Texts->second.front() + "," +
                                   Texts->second.back() + ")"
                             : ""));
  }
  for (const auto& [Row, Texts] : GivenSettings(Given)) Row->Apply(Options.Settings, Texts);
  if (Quiet) Options.Progress = TProgressMode::None;
  if (!Progress.empty()) Options.Progress = static_cast<TProgressMode>(IndexOf(ProgressWords, Progress));
  if (std::string Problem = FinishSettings(Options.Settings, FlagName, Sha256Hex); !Problem.empty())
    return Failure(Problem);
  // Movies: one file holds the runs of one population only; the movies' own flags need a movie.
  const bool Movies = !Options.Movie.empty() || !Options.MovieDir.empty();
  // Without seeds, the clock gives one later.
  TSweepAxes Axes = Options.Settings.Axes;
  if (Axes.Seeds.empty()) Axes.Seeds = TSeedList{0};
  if (const uint64_t Items = TSweep(Axes).Size(); !Options.Movie.empty() && Items > 1)
    return Failure("--movie: the sweep has " + std::to_string(Items) +
                   " populations and one movie holds the runs of one; give --movie-dir DIR for a movie of each run");
  if (!Movies && App.count("--fps") > 0) return Failure("--fps: no movie is asked for; add --movie FILE or --movie-dir DIR");
  if (Options.MovieDir.empty() && App.count("--movie-format") > 0)
    return Failure("--movie-format: it names the format of the movies in --movie-dir; add --movie-dir DIR");
  return Result;
}

}  // namespace quorvane
