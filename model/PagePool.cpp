// The mapping is made 2 MB larger than asked and trimmed to a 2 MB boundary, since the kernel puts a
// huge page only where the virtual range is aligned to one. Pre-faulting goes in whole huge pages, so
// that with huge pages it asks for exactly the pages the first write would fault in, and without them
// it runs at most 2 MB ahead of the writes, which the next column will use. A refused advice changes
// only the cost, never the contents, so its result is not checked.
#include "PagePool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quorvane {

namespace {

std::size_t RoundUp(std::size_t Bytes, std::size_t Unit) { return (Bytes + Unit - 1) / Unit * Unit; }

// What MapHugePages(Bytes) maps: whole huge pages, at least one.
std::size_t MappedSize(std::size_t Bytes) { return RoundUp(std::max<std::size_t>(Bytes, 1), TPagePool::HugePage); }

}  // namespace

void* MapHugePages(std::size_t Bytes) {
  constexpr std::size_t HugePage = TPagePool::HugePage;
  const std::size_t Wanted = MappedSize(Bytes);
#ifdef __linux__
  void* Mapped = mmap(nullptr, Wanted + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) throw std::bad_alloc();
  auto* Start = static_cast<char*>(Mapped);
  auto* Aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(Start), HugePage));
  if (Aligned > Start) munmap(Start, static_cast<std::size_t>(Aligned - Start));
  const std::size_t Tail = static_cast<std::size_t>(Start + Wanted + HugePage - (Aligned + Wanted));
  if (Tail > 0) munmap(Aligned + Wanted, Tail);
#ifdef MADV_HUGEPAGE
  madvise(Aligned, Wanted, MADV_HUGEPAGE);
#endif
  return Aligned;
#else
  void* Base = std::aligned_alloc(HugePage, Wanted);
  if (Base == nullptr) throw std::bad_alloc();
  return Base;
#endif
}

void UnmapHugePages(void* Base, std::size_t Bytes) {
  if (Base == nullptr) return;
#ifdef __linux__
  munmap(Base, MappedSize(Bytes));
#else
  (void)Bytes;
  std::free(Base);
#endif
}

TPagePool::~TPagePool() { Unmap(); }

void TPagePool::Unmap() {
  UnmapHugePages(Base, Size);
  Base = nullptr;
  Size = 0;
  Touched = 0;
}

void TPagePool::Reserve(std::size_t Bytes) {
  if (Bytes <= Size && Base != nullptr) return;
  Unmap();
  Base = MapHugePages(Bytes);
  Size = MappedSize(Bytes);
  Touched = 0;
}

void TPagePool::Touch(std::size_t Bytes, bool Populate) {
  if (Bytes <= Touched || Base == nullptr) return;
  const std::size_t End = std::min(Size, RoundUp(Bytes, HugePage));
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (Populate) madvise(static_cast<char*>(Base) + Touched, End - Touched, MADV_POPULATE_WRITE);
#else
  (void)Populate;
#endif
  Touched = End;
}

}  // namespace quorvane
