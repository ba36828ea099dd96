// The fixed-size memory of results: it may forget, but it must never answer with another key's
// value, must keep the most recent entries, and must forget everything when cleared.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "model/FixedMemo.h"

namespace quorvane {
namespace {

struct TKey {
  std::array<uint8_t, 6> Bytes{};
};

TKey KeyOf(int n) {
  TKey Key;
  for (int b = 0; b < 6; ++b) Key.Bytes[b] = static_cast<uint8_t>((n * (b + 3) + b) & 0xFF);
  Key.Bytes[5] = static_cast<uint8_t>(n >> 8);
  return Key;
}

TEST(FixedMemo, AnswersOnlyWithTheValueStoredForThatKey) {
  TFixedMemo<TKey, double, 16> Memo;
  for (int n = 0; n < 500; ++n) {
    Memo.Store(KeyOf(n), n * 1.5);
    const double* Just = Memo.Find(KeyOf(n));
    ASSERT_NE(Just, nullptr);
    EXPECT_EQ(*Just, n * 1.5);
  }
  int Kept = 0;
  for (int n = 0; n < 500; ++n)
    if (const double* Value = Memo.Find(KeyOf(n))) {
      EXPECT_EQ(*Value, n * 1.5) << "key " << n;
      ++Kept;
    }
  EXPECT_GT(Kept, 0);
  EXPECT_LE(Kept, 16);
}

TEST(FixedMemo, KeepsWhatIsInUseAndForgetsEverythingWhenCleared) {
  TFixedMemo<TKey, int, 4> Memo;  // one set of four
  for (int n = 0; n < 4; ++n) Memo.Store(KeyOf(n), n);
  for (int Round = 0; Round < 3; ++Round) {
    ASSERT_NE(Memo.Find(KeyOf(0)), nullptr);  // key 0 stays the most recently used
    Memo.Store(KeyOf(10 + Round), 10 + Round);
  }
  ASSERT_NE(Memo.Find(KeyOf(0)), nullptr);
  EXPECT_EQ(*Memo.Find(KeyOf(0)), 0);
  EXPECT_EQ(Memo.Find(KeyOf(1)), nullptr);  // the least recently used gave way first
  Memo.Clear();
  for (const int n : {0, 10, 11, 12}) EXPECT_EQ(Memo.Find(KeyOf(n)), nullptr);
  Memo.Store(KeyOf(0), 7);
  ASSERT_NE(Memo.Find(KeyOf(0)), nullptr);
  EXPECT_EQ(*Memo.Find(KeyOf(0)), 7);
}

}  // namespace
}  // namespace quorvane
