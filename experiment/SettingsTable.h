// Every setting of an experiment, declared once: its name, what it takes, its range and default,
// its help line, whether it is a sweep axis and which calls of the Python package take it, how its
// text is checked and read into the typed settings, and how the records show it. The runner's
// flags and --help, the Python package's keywords, signatures and docstrings, the validation and
// its messages, and the manifests' description of a sweep (which join compares) are all made from
// this table, so a new setting is one row plus the code that uses it.
//
// A setting is read from text, the form in which both front ends receive it (a flag's value, or a
// keyword's value as it prints: 7, [2, 5], range(1, 101) as 1..100, "votes"), so that one reader and
// one message serve both. A message never names a setting by itself: it takes the front end's
// name for it (--stop-when-still, stop_when_still) from a TSettingNamer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ExperimentSettings.h"
#include "SettingValue.h"

namespace quorvane {

// The front end's name of the setting called Keyword in the table.
using TSettingNamer = std::function<std::string(std::string_view Keyword)>;
// "--stop-when-still" for stop_when_still.
std::string FlagName(std::string_view Keyword);

// Empty when Text can name a file (it is not empty); the check of every setting and flag that
// takes a file's or a folder's name.
std::string CheckFileName(const std::string& Text, const TSettingNamer& Name = {});

// Which of the Python package's calls take a setting.
enum TSettingUse : unsigned {
  UsePopulation = 1,  // Population(...)
  UseRun = 2,         // Population.run(...)
  UseSweep = 4,       // sweep(...)
};

struct TSetting {
  enum class TKind {
    Words,     // one of a fixed list of words (an axis: one or more, separated by commas)
    Wholes,    // a whole number in a range (an axis: one or more)
    Seed,      // one seed
    Seeds,     // seeds and ranges of seeds
    Path,      // a file's name
    Cells,     // "X,Y;X,Y;..." cells of the grid
    Switch,    // on when given; takes no value
    Shard,     // "K/N"
    RuleSets,  // an axis of rule sets: one rule, or one per party joined by '+' (a list: separated by commas)
    Recorded,  // no value to give: a fact the records keep beside the settings
  };
  std::string Name{};  // the keyword; the flag is FlagName(Name)
  TKind Kind = TKind::Wholes;
  bool Axis = false;     // a sweep axis: one value or a list, each value one slice of the sweep
  bool Process = false;  // how the sweep is made rather than what: not in the manifests' "sweep"
  unsigned Uses = 0;     // TSettingUse bits
  std::string TypeName{};  // what it takes, as the help shows it: "1..10", "unimodal|bimodal|flat"
  std::string Default{};   // as the help shows it; empty: none shown
  std::string Help{};      // one line
  std::vector<std::string> Excludes{};  // settings that cannot be given with this one

  // Empty when Text is accepted, else what is wrong and what is accepted; a message that names
  // another setting names it through Name.
  std::function<std::string(const std::string& Text, const TSettingNamer& Name)> Check{};
  // Reads accepted texts into Settings: an axis takes every item of every text, in order.
  std::function<void(TExperimentSettings& Settings, const std::vector<std::string>& Texts)> Apply{};
  // The value as the records show it; not set for a setting the records leave out.
  std::function<TSettingValue(const TExperimentSettings& Settings)> Describe{};
};

// The settings in the order of the help and of the records.
const std::vector<TSetting>& SettingsTable();
// The row called Name; std::out_of_range for none.
const TSetting& Setting(std::string_view Name);

// The digest a front end records of a file's bytes (the runner's manifests: SHA-256 in hex).
using TFileDigest = std::function<std::string(std::string_view Bytes)>;

// What only the settings as a whole can tell, checked once every setting has been read: start
// cells for one number of parties, rule sets of one rule per party for every number of parties, a
// vote model that the popularity rules allow, the size of the sweep, and last the electorate file,
// which is read here (its bytes digested by Digest, when given). Empty, or the message, naming the setting
// through Name.
std::string FinishSettings(TExperimentSettings& Settings, const TSettingNamer& Name, const TFileDigest& Digest = {});

// Reads the given settings (name, texts) into Settings (fresh ones, or ones that hold what the
// caller already knows, such as the parties of a population a run is made on), checked one by one
// in the table's order, then as a whole: the way a front end without a parser of its own takes them.
// Empty, or the one message a front end shows, beginning with the setting's name.
std::string ReadSettings(const std::vector<std::pair<std::string, std::vector<std::string>>>& Given,
                         TExperimentSettings& Settings, const TSettingNamer& Name, const TFileDigest& Digest = {});

// The description of an experiment in the records: every described setting by name, in order.
TSettingValue::TRecord DescribeSettings(const TExperimentSettings& Settings, bool WithProcess = false);

}  // namespace quorvane
