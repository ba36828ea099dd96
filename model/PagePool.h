// Memory for the engine's large arrays (the utility cache's columns, the voters' pixels), mapped
// once and kept for the engine's life. On this kind of machine the first write to a fresh page costs
// far more than the arithmetic that fills it: the kernel must find, zero and map the page, and under
// a virtual machine the host must back it too. A column of a million voters is 8 MB, and working it
// out takes a millisecond or two; faulting its pages in costs ten times that. So the pool
//   - is mapped directly (not through malloc, which would give it back to the kernel on free) and
//     grows only when a population needs more than ever before, never shrinking: a new population,
//     a reset or the next run of a sweep reuses the pages already faulted in;
//   - is aligned to and advised onto transparent huge pages (MADV_HUGEPAGE), so the kernel maps 2 MB
//     per fault where the system allows it (the setting "madvise" or "always");
//   - counts the bytes already touched, and pre-faults the pages of a range about to be written in
//     one call (MADV_POPULATE_WRITE) rather than one trap per page; without that call (kernels
//     before 5.14, or other systems) the pages fault on first write as before.
// Everything here is about cost; the contents are whatever the caller writes, so no result depends
// on which of these the system grants.
#pragma once

#include <cstddef>

namespace quorvane {

// Bytes (rounded up to whole huge pages) of fresh, untouched memory, aligned to a huge page and advised
// onto huge pages; throws std::bad_alloc when the system refuses. For arrays that come and go with
// the population (HugePageAllocator.h) as much as for the pools below.
void* MapHugePages(std::size_t Bytes);
// Gives back what MapHugePages(Bytes) mapped.
void UnmapHugePages(void* Base, std::size_t Bytes);

class TPagePool {
 public:
  TPagePool() = default;
  ~TPagePool();
  TPagePool(const TPagePool&) = delete;
  TPagePool& operator=(const TPagePool&) = delete;

  // Makes bytes 0 .. Bytes - 1 usable, keeping the mapping (and its contents) when it already holds
  // them; otherwise maps a larger pool, which starts untouched. Throws std::bad_alloc when the system
  // refuses the mapping.
  void Reserve(std::size_t Bytes);

  // Bytes 0 .. Bytes - 1 (at most Capacity()) are about to be written: the pages beyond the ones
  // already touched are faulted in, in one pass. Without Populate they are only counted as touched:
  // the caller's threads are about to write them, each its own part, and so fault them in side by
  // side rather than one after another on one thread.
  void Touch(std::size_t Bytes, bool Populate = true);

  // Whole huge pages (2 MB) and at least 64-byte aligned; null before the first Reserve.
  void* Data() const { return Base; }
  std::size_t Capacity() const { return Size; }
  // The bytes from the start that have been touched (Touch) since the pool was mapped.
  std::size_t TouchedBytes() const { return Touched; }

  static constexpr std::size_t HugePage = std::size_t{2} << 20;

 private:
  void Unmap();

  void* Base = nullptr;
  std::size_t Size = 0;
  std::size_t Touched = 0;
};

}  // namespace quorvane
