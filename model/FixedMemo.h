// A fixed-size table of remembered results, for the engine's pure functions of the model state: the
// trial counts of a turn (a function of the mover, the trial cells and every party's cell) and the
// totals of a count (a function of the cells and the popularities). Keys are compared byte for byte,
// so a hit always returns what the same computation gave before. The table is allocated once; when a set of four
// entries is full, the least recently used one gives way, and Clear forgets everything in constant
// time by moving to a new generation.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace quorvane {

template <class TKey, class TValue, int Capacity>
  requires std::has_unique_object_representations_v<TKey> && (Capacity % 4 == 0) &&
           ((Capacity & (Capacity - 1)) == 0)
class TFixedMemo {
 public:
  TFixedMemo() : Entries(std::make_unique<TEntry[]>(Capacity)) {}

  // The value stored for Key, or nullptr.
  const TValue* Find(const TKey& Key) {
    TEntry* Set = SetOf(Key);
    for (int w = 0; w < Ways; ++w)
      if (Set[w].Generation == Generation && std::memcmp(&Set[w].Key, &Key, sizeof(TKey)) == 0) {
        Set[w].LastUse = ++Clock;
        return &Set[w].Value;
      }
    return nullptr;
  }

  void Store(const TKey& Key, const TValue& Value) {
    TEntry* Set = SetOf(Key);
    TEntry* Victim = &Set[0];
    for (int w = 0; w < Ways; ++w) {
      if (Set[w].Generation != Generation) {
        Victim = &Set[w];
        break;
      }
      if (Set[w].LastUse < Victim->LastUse) Victim = &Set[w];
    }
    std::memcpy(&Victim->Key, &Key, sizeof(TKey));
    Victim->Value = Value;
    Victim->Generation = Generation;
    Victim->LastUse = ++Clock;
  }

  void Clear() {
    if (++Generation == 0) {  // after 2^32 clears: forget the old generations for real
      for (int e = 0; e < Capacity; ++e) Entries[e].Generation = 0;
      Generation = 1;
    }
  }

 private:
  static constexpr int Ways = 4;

  struct TEntry {
    TKey Key{};
    TValue Value{};
    uint32_t Generation = 0;  // 0: never stored
    uint64_t LastUse = 0;
  };

  TEntry* SetOf(const TKey& Key) {
    // 64-bit FNV-1a over the key's bytes.
    const auto* Bytes = reinterpret_cast<const unsigned char*>(&Key);
    uint64_t Hash = 0xcbf29ce484222325ull;
    for (std::size_t b = 0; b < sizeof(TKey); ++b) Hash = (Hash ^ Bytes[b]) * 0x100000001b3ull;
    Hash ^= Hash >> 29;
    return &Entries[(Hash & (Capacity / Ways - 1)) * Ways];
  }

  std::unique_ptr<TEntry[]> Entries;
  uint32_t Generation = 1;
  uint64_t Clock = 0;
};

}  // namespace quorvane
