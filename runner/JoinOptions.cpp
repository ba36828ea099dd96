// CLI11 reads the subcommand, its two positionals and --force; CLI11's own messages are cut to
// their first line and prefixed like every other message of the runner.
#include "JoinOptions.h"

#include <CLI/CLI.hpp>

#include "CommandLine.h"

namespace quorvane {

// Declares the join's command line to CLI11, answers a request for help before parsing, and
// otherwise parses straight into Result.Request. Result.Kind starts as Run, so only the help and
// error paths set it.
TJoinParse ParseJoinOptions(const std::vector<std::string>& Arguments) {
  TJoinParse Result;
  CLI::App App{"", "quorvane-batch"};
  App.require_subcommand(1);
  CLI::App* Join = App.add_subcommand(
      "join",
      "Joins the files of one output of a sharded sweep (every shard's --csv files, or every shard's --summary "
      "files) into the file one process would have written, checked against their manifests");
  // Called without arguments, this removes CLI11's own help flag, whose parsing would end in an
  // exception. The plain flag added below keeps -h in the help text; HelpAsked itself is not read.
  Join->set_help_flag();
  bool HelpAsked = false;
  Join->add_flag("-h,--help", HelpAsked, "Print this help and exit");
  Join->add_option("OUT", Result.Request.OutPath, "The joined file; it gets a manifest OUT.manifest.json")->required();
  // One PART is the least and -1 sets no upper limit, so every positional after OUT lands in
  // Parts, in the order given.
  Join->add_option("PART", Result.Request.Parts,
                   "The shards' files, each with its PART.manifest.json, in any order (shard order is read from the "
                   "manifests)")
      ->required()
      ->expected(1, -1);
  Join->add_flag("--force", Result.Request.Force, "Replace OUT and its manifest if they exist (regular files only)");
  Join->footer(
      "Refused, with status 2 and nothing written: parts of different outputs or sweeps (program, commit, axes, "
      "--runs, settings or shard count), a shard missing or given twice, a part that does not match its manifest "
      "(truncated or changed), a part that is itself a joined file, and an OUT that is one of the parts.");

  // This has to come before the parse: "join --help" has no OUT or PART, and the required
  // positionals would turn it into an error.
  if (AsksForHelp(Arguments)) {
    Result.Kind = TJoinParse::TKind::Help;
    Result.Message = Join->help("quorvane-batch");
    return Result;
  }
  // "join OUT a b" is handed over as b, a, OUT, join.
  std::vector<std::string> Reversed(Arguments.rbegin(), Arguments.rend());  // CLI11 reads from the back
  try {
    App.parse(Reversed);
  } catch (const CLI::ParseError& Error) {
    const std::string What = Error.what();
    Result.Kind = TJoinParse::TKind::Error;
    Result.Message = "quorvane-batch join: " + What.substr(0, What.find('\n')) + "; usage: quorvane-batch join OUT PART...";
    return Result;
  }
  return Result;
}

}  // namespace quorvane
