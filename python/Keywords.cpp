// The conversion from a Python value to a row's text is by kind only (and, for rule sets, by call),
// never by setting, so a new row needs nothing here.
#include "Keywords.h"

#include <pybind11/stl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "experiment/SettingsTable.h"
#include "output/Sha256.h"

namespace py = pybind11;

namespace quorvane {

namespace {

std::string Text(py::handle Value) { return py::str(Value).cast<std::string>(); }

// Items of an iterable joined by Separator, each as Format gives it (as it prints, by default).
std::string JoinedItems(py::handle Value, const char* Separator,
                        const std::function<std::string(py::handle)>& Format = Text) {
  std::string Joined;
  bool First = true;
  for (py::handle Item : Value) {
    Joined += (First ? "" : Separator) + Format(Item);
    First = false;
  }
  return Joined;
}

// A numpy 0-d array has __iter__ but refuses to be iterated: it is one value, as a scalar is.
bool IsIterable(py::handle Value) {
  if (py::isinstance<py::str>(Value) || !py::hasattr(Value, "__iter__")) return false;
  return !py::hasattr(Value, "ndim") || py::int_(Value.attr("ndim")).cast<long>() != 0;
}

// A value as the text its row reads in a call of Use.
std::string RowText(const TSetting& Row, py::handle Value, unsigned Use) {
  const py::module_ Os = py::module_::import("os");
  if (py::isinstance<py::str>(Value)) return Value.cast<std::string>();
  if (py::isinstance<py::bytes>(Value) || py::isinstance(Value, Os.attr("PathLike")))
    return Os.attr("fsdecode")(Value).cast<std::string>();
  if (Row.Kind == TSetting::TKind::Cells && IsIterable(Value))
    return JoinedItems(Value, ";", [](py::handle Pair) { return IsIterable(Pair) ? JoinedItems(Pair, ",") : Text(Pair); });
  if (Row.Kind == TSetting::TKind::Shard && IsIterable(Value)) return JoinedItems(Value, "/");
  // A sweep's list of rule sets, each a word or a list of rules; a run's one set, as a list of rules.
  if (Row.Kind == TSetting::TKind::RuleSets && IsIterable(Value)) {
    if (Use != UseSweep) return JoinedItems(Value, "+");
    return JoinedItems(Value, ",", [](py::handle Set) { return IsIterable(Set) ? JoinedItems(Set, "+") : Text(Set); });
  }
  // Only seeds read "A..B"; a range of any other setting is its list of values.
  const bool TakesRanges = Row.Kind == TSetting::TKind::Seeds || Row.Kind == TSetting::TKind::Seed;
  if (TakesRanges && py::isinstance(Value, py::module_::import("builtins").attr("range"))) {
    if (py::len(Value) > 0 && py::int_(Value.attr("step")).equal(py::int_(1)))
      return Text(Value.attr("start")) + ".." + Text(Value[py::int_(-1)]);
  }
  if (IsIterable(Value)) return JoinedItems(Value, ",");
  return Text(Value);
}

}  // namespace

TExperimentSettings SettingsFromKeywords(const py::dict& Keywords, unsigned Use, TExperimentSettings Base) {
  std::vector<std::pair<std::string, std::vector<std::string>>> Given;
  for (const auto& [Key, Value] : Keywords) {
    const std::string Name = Key.cast<std::string>();
    if (Value.is_none()) continue;
    const TSetting* Row = nullptr;
    for (const TSetting& Candidate : SettingsTable())
      if (Candidate.Name == Name && (Candidate.Uses & Use) != 0) Row = &Candidate;
    if (!Row) throw TKeywordError(Name + " is not a setting here");
    if (Row->Kind == TSetting::TKind::Switch) {
      if (Value.cast<bool>()) Given.push_back({Name, {"on"}});
      continue;
    }
    Given.push_back({Name, {RowText(*Row, Value, Use)}});
  }
  const auto Keyword = [](std::string_view Name) { return std::string(Name); };
  // The files the settings read are digested as the runner digests them: a state file is checked
  // by its SHA-256, and the records of either front end carry the same digests.
  const auto Digest = [](std::string_view Bytes) { return Sha256Hex(Bytes); };
  if (std::string Problem = ReadSettings(Given, Base, Keyword, Digest); !Problem.empty()) throw TKeywordError(Problem);
  return Base;
}

py::list SettingRows() {
  py::list Rows;
  for (const TSetting& Row : SettingsTable()) {
    if (Row.Kind == TSetting::TKind::Recorded) continue;
    static const char* const Kinds[] = {"words", "wholes", "seed",  "seeds", "path",
                                        "cells", "switch", "shard", "rules", "recorded"};
    py::dict Fields;
    Fields["name"] = Row.Name;
    Fields["kind"] = Kinds[static_cast<int>(Row.Kind)];
    Fields["axis"] = Row.Axis;
    Fields["population"] = (Row.Uses & UsePopulation) != 0;
    Fields["run"] = (Row.Uses & UseRun) != 0;
    Fields["sweep"] = (Row.Uses & UseSweep) != 0;
    Fields["type_name"] = Row.TypeName;
    Fields["default"] = Row.Default;
    Fields["help"] = Row.Help;
    Rows.append(std::move(Fields));
  }
  return Rows;
}

}  // namespace quorvane
