// 2 (word 2^-32) - 1, PolarPair's coordinate, is (word - 2^31) 2^-31 exactly, so it is converted
// from the word as a signed integer, which every vector width converts; the squares and their sum
// then round exactly as PolarPair's. The body is one inline function, compiled into a function per
// instruction set like the share kernels.
#include "PolarAcceptance.h"

namespace quorvane {

namespace {

[[gnu::always_inline]] inline int32_t CountAccepted(const uint32_t* Words, int32_t Attempts) {
  int32_t Accepted = 0;
  for (int32_t k = 0; k < Attempts; ++k) {
    const double x1 = static_cast<double>(static_cast<int32_t>(Words[2 * k] ^ 0x80000000u)) * 0x1p-31;
    const double x2 = static_cast<double>(static_cast<int32_t>(Words[2 * k + 1] ^ 0x80000000u)) * 0x1p-31;
    const double w = x1 * x1 + x2 * x2;
    Accepted += (w <= 1.0) & (w != 0.0);  // PolarPair's !(w > 1 || w == 0); w is never NaN
  }
  return Accepted;
}

int32_t AcceptedScalar(const uint32_t* Words, int32_t Attempts) { return CountAccepted(Words, Attempts); }

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_HAS_X86_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
int32_t AcceptedAvx2(const uint32_t* Words, int32_t Attempts) { return CountAccepted(Words, Attempts); }
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")
int32_t AcceptedAvx512(const uint32_t* Words, int32_t Attempts) { return CountAccepted(Words, Attempts); }
#pragma GCC pop_options
#endif

}  // namespace

int32_t AcceptedPolarAttempts(const uint32_t* Words, int32_t Attempts, TSimdPath Path) {
#ifdef QUORVANE_HAS_X86_KERNELS
  Path = UsableSimdPath(Path);
  if (Path == TSimdPath::Avx512) return AcceptedAvx512(Words, Attempts);
  if (Path == TSimdPath::Avx2) return AcceptedAvx2(Words, Attempts);
#else
  (void)Path;
#endif
  return AcceptedScalar(Words, Attempts);
}

}  // namespace quorvane
