// The engine's page pool: a mapping kept while it is large enough, with its contents, and grown only
// by a new mapping; the pages it pre-faults go in whole huge pages and never past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "model/PagePool.h"

namespace quorvane {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

TEST(PagePool, AReserveWithinTheMappingKeepsItAndItsContents) {
  TPagePool Pool;
  EXPECT_EQ(Pool.Data(), nullptr);
  Pool.Reserve(3 * MiB);
  ASSERT_NE(Pool.Data(), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Pool.Data()) % TPagePool::HugePage, 0u);
  EXPECT_EQ(Pool.Capacity(), 4 * MiB);  // whole huge pages
  auto* Bytes = static_cast<unsigned char*>(Pool.Data());
  Pool.Touch(3 * MiB);
  for (std::size_t k = 0; k < 3 * MiB; k += 4096) Bytes[k] = static_cast<unsigned char>(k / 4096);
  void* Before = Pool.Data();
  Pool.Reserve(1 * MiB);
  Pool.Reserve(4 * MiB);
  EXPECT_EQ(Pool.Data(), Before);
  EXPECT_EQ(Pool.TouchedBytes(), 4 * MiB);
  for (std::size_t k = 0; k < 3 * MiB; k += 4096) ASSERT_EQ(Bytes[k], static_cast<unsigned char>(k / 4096));
}

TEST(PagePool, AReserveBeyondTheMappingMapsAFreshPool) {
  TPagePool Pool;
  Pool.Reserve(2 * MiB);
  Pool.Touch(2 * MiB);
  Pool.Reserve(2 * MiB + 1);
  EXPECT_EQ(Pool.Capacity(), 4 * MiB);
  EXPECT_EQ(Pool.TouchedBytes(), 0u);
  std::memset(Pool.Data(), 7, Pool.Capacity());  // the whole mapping is writable
  EXPECT_EQ(static_cast<unsigned char*>(Pool.Data())[Pool.Capacity() - 1], 7);
}

TEST(PagePool, TouchingGoesInWholeHugePagesAndStopsAtTheEnd) {
  TPagePool Pool;
  Pool.Reserve(5 * MiB);  // 6 MiB mapped
  Pool.Touch(1);
  EXPECT_EQ(Pool.TouchedBytes(), 2 * MiB);
  Pool.Touch(2 * MiB);  // already touched
  EXPECT_EQ(Pool.TouchedBytes(), 2 * MiB);
  Pool.Touch(2 * MiB + 1);
  EXPECT_EQ(Pool.TouchedBytes(), 4 * MiB);
  Pool.Touch(100 * MiB);
  EXPECT_EQ(Pool.TouchedBytes(), 6 * MiB);
}

}  // namespace
}  // namespace quorvane
