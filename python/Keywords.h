// The package's keywords are the rows of the experiment's settings table: a keyword's value is read
// by its row, with the row's message and the keyword's own name in it, straight into the typed
// settings. A value reaches its row as the text it prints as, by the row's kind (7, [2, 5],
// range(1, 101) as 1..100, a path, (column, row) pairs, (k, n)), the form in which the runner's flags
// reach the same rows, so that both front ends accept and refuse alike. A list of rules is the one
// value whose text depends on the call: a run takes one rule set, so a list is its rules, one per
// party; a sweep takes a list of rule sets.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>

#include "experiment/ExperimentSettings.h"

namespace quorvane {

class TKeywordError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The settings from Keywords (name -> value, None for unset), every name one of the table's rows
// that Use (one TSettingUse) takes, read over Base (what the call already knows, such as a run's
// number of parties, which the settings as a whole are checked against). Throws TKeywordError with
// the row's message.
TExperimentSettings SettingsFromKeywords(const pybind11::dict& Keywords, unsigned Use, TExperimentSettings Base = {});

// The table's rows for the Python layer's signatures and docstrings: a list of dicts.
pybind11::list SettingRows();

}  // namespace quorvane
