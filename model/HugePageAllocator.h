// An allocator for the arrays that grow with the population (a million voters' pixels are 8 MB): a
// block of 256 kB or more is mapped on its own, on transparent huge pages (PagePool.h), so the
// first write to it faults in 2 MB at a time instead of 4 kB. In a virtual machine a 4 kB fault costs
// several microseconds, and the two thousand of a million voters' pixels were a fifth of a fresh
// process's set-up. Smaller blocks go to the usual heap. Which way a block went follows from its size
// alone, so deallocate needs no record of it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "PagePool.h"

namespace quorvane {

template <class T>
struct THugePageAllocator {
  using value_type = T;

  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

#ifdef __SANITIZE_ADDRESS__
  // Under AddressSanitizer every block comes from the heap, whose bounds it checks; a mapping of its
  // own would hide a read past the end inside the same huge page.
  static constexpr std::size_t MappedFrom = static_cast<std::size_t>(-1);
#else
  static constexpr std::size_t MappedFrom = TPagePool::HugePage / 8;
#endif

  T* allocate(std::size_t Count) {
    if (Count * sizeof(T) < MappedFrom) return std::allocator<T>().allocate(Count);
    return static_cast<T*>(MapHugePages(Count * sizeof(T)));
  }
  void deallocate(T* Block, std::size_t Count) noexcept {
    if (Count * sizeof(T) < MappedFrom)
      std::allocator<T>().deallocate(Block, Count);
    else
      UnmapHugePages(Block, Count * sizeof(T));
  }

  template <class U>
  friend bool operator==(const THugePageAllocator&, const THugePageAllocator<U>&) noexcept {
    return true;
  }
};

// A population-sized array.
template <class T>
using THugeVector = std::vector<T, THugePageAllocator<T>>;

}  // namespace quorvane
