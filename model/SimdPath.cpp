// Detection asks the processor (and, through the compiler's runtime, the operating system) once per
// query; it is cheap and is only done when an engine is set up or a test lists the paths.
#include "SimdPath.h"

namespace quorvane {

bool SimdPathSupported(TSimdPath Path) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // idempotent; makes the answer right even before static constructors have run
#endif
  switch (Path) {
    case TSimdPath::Scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    case TSimdPath::Avx2: return __builtin_cpu_supports("avx2");
    case TSimdPath::Avx512: return __builtin_cpu_supports("avx512f");
#else
    case TSimdPath::Avx2:
    case TSimdPath::Avx512: return false;
#endif
  }
  return false;
}

TSimdPath WidestSimdPath() {
  if (SimdPathSupported(TSimdPath::Avx512)) return TSimdPath::Avx512;
  if (SimdPathSupported(TSimdPath::Avx2)) return TSimdPath::Avx2;
  return TSimdPath::Scalar;
}

TSimdPath UsableSimdPath(TSimdPath Path) {
  if (Path == TSimdPath::Avx512 && !SimdPathSupported(Path)) Path = TSimdPath::Avx2;
  if (Path == TSimdPath::Avx2 && !SimdPathSupported(Path)) Path = TSimdPath::Scalar;
  return Path == TSimdPath::Avx512 || Path == TSimdPath::Avx2 ? Path : TSimdPath::Scalar;
}

std::vector<TSimdPath> SupportedSimdPaths() {
  std::vector<TSimdPath> Paths;
  for (const TSimdPath Path : {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512})
    if (SimdPathSupported(Path)) Paths.push_back(Path);
  return Paths;
}

const char* SimdPathName(TSimdPath Path) {
  switch (Path) {
    case TSimdPath::Scalar: return "scalar";
    case TSimdPath::Avx2: return "avx2";
    case TSimdPath::Avx512: return "avx512";
  }
  return "unknown";
}

}  // namespace quorvane
