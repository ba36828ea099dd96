// A sweep's columns run to hundreds of megabytes, and page faults are most of what filling them
// costs; a column reserved before its first value asks for huge pages, one fault per 2 MiB
// instead of per 4 KiB. The words of a column are a handful (the settings' names), so they are
// found by a look along the list rather than through a map.
#include "TableArrays.h"

#include <algorithm>

#include <sys/mman.h>

namespace quorvane {

namespace {

template <typename T>
void ReserveValues(std::vector<T>& Values, std::size_t Rows) {
  Values.reserve(Rows);
  constexpr uintptr_t Huge = uintptr_t{2} << 20;
  const auto Begin = reinterpret_cast<uintptr_t>(Values.data());
  const uintptr_t End = Begin + Values.capacity() * sizeof(T);
  const uintptr_t First = (Begin + Huge - 1) & ~(Huge - 1);
  if (Values.empty() && End > First + Huge)
    ::madvise(reinterpret_cast<void*>(First), (End - First) & ~(Huge - 1), MADV_HUGEPAGE);
}

}  // namespace

void TColumnArray::Reserve(std::size_t Rows) {
  switch (Type) {
    case TColumnType::Whole:
      ReserveValues(Wholes, Rows);
      break;
    case TColumnType::Real:
      ReserveValues(Reals, Rows);
      break;
    case TColumnType::Word:
      ReserveValues(Codes, Rows);
      break;
    case TColumnType::Truth:
      ReserveValues(Truths, Rows);
      break;
  }
}

void TColumnArray::AddWord(const std::string& Word) {
  auto Found = std::find(Words.begin(), Words.end(), Word);
  if (Found == Words.end()) Found = Words.insert(Words.end(), Word);
  Codes.push_back(static_cast<int32_t>(Found - Words.begin()));
}

}  // namespace quorvane
