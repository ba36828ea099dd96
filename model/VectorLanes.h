// The lane helpers that the kernels share: a lane type is a plain number (one voter at a time) or a
// GCC vector type of them (several voters side by side), and the kernels read, write and fill it
// through these few templates. They are generic and always inlined, so each one takes on the
// instruction set of the kernel it is inlined into; that is why kernels written once over a lane type
// can be compiled per instruction set.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

// These helpers, and the kernels' own, pass vectors by value. They are always inlined into a kernel
// compiled for the vector's instruction set, so no call ever crosses the ABI that the warning is
// about; the warning is switched off for every file that includes this one, which only the kernels do.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quorvane::lanes {

// The Double lane types of the AVX2 and AVX-512 kernels: four and eight voters side by side.
typedef double TVec4 __attribute__((vector_size(32)));
typedef double TVec8 __attribute__((vector_size(64)));

// The number type of a lane type's lanes.
template <class V>
struct TElement {
  using Type = std::remove_cvref_t<decltype(std::declval<V>()[0])>;
};
template <>
struct TElement<float> {
  using Type = float;
};
template <>
struct TElement<double> {
  using Type = double;
};
template <class V>
using Element = typename TElement<V>::Type;

template <class V>
constexpr int Lanes = sizeof(V) / sizeof(Element<V>);

template <class V>
[[gnu::always_inline]] inline V Load(const Element<V>* From) {
  V Value;
  std::memcpy(&Value, From, sizeof Value);
  return Value;
}

template <class V>
[[gnu::always_inline]] inline void Store(Element<V>* To, const V& Value) {
  std::memcpy(To, &Value, sizeof Value);
}

template <class V>
[[gnu::always_inline]] inline V Splat(Element<V> Value) {
  if constexpr (Lanes<V> == 1)
    return Value;
  else
    return V{} + Value;
}

// Calls Body(std::integral_constant<int, Count>{}) for a Count in First .. Last known only at run
// time, so that a kernel can take it as a template argument and unroll its loops outright; nothing
// for any other Count.
template <int First, int Last, class TBody>
[[gnu::always_inline]] inline void WithCount(int Count, TBody&& Body) {
  if constexpr (First <= Last) {
    if (Count == First)
      Body(std::integral_constant<int, First>{});
    else
      WithCount<First + 1, Last>(Count, Body);
  }
}

}  // namespace quorvane::lanes
