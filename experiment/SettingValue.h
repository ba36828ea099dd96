// A setting's value as the records show it (the manifests' "sweep", the Python package's reprs):
// null, a switch, a number, a word or a path, or a list or record of these. The experiment core
// stays free of any JSON or Python library; each front end turns this small tree into its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvane {

struct TSettingValue {
  using TList = std::vector<TSettingValue>;
  using TRecord = std::vector<std::pair<std::string, TSettingValue>>;  // fields in their order
  std::variant<std::nullptr_t, bool, int64_t, std::string, TList, TRecord> Value = nullptr;

  TSettingValue() = default;
  TSettingValue(std::nullptr_t) {}
  TSettingValue(bool Switch) : Value(Switch) {}
  TSettingValue(int64_t Number) : Value(Number) {}
  TSettingValue(std::string Word) : Value(std::move(Word)) {}
  TSettingValue(TList List) : Value(std::move(List)) {}
  TSettingValue(TRecord Record) : Value(std::move(Record)) {}
};

}  // namespace quorvane
