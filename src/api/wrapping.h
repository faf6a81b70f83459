// Integer arithmetic with the exact 32-bit semantics the algorithms use:
// two's-complement wrap-around, truncating division and arithmetic right
// shifts, written so that no operation is undefined in C++.
#pragma once

#include <cstdint>

namespace pzn {

constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Arithmetic (sign-propagating) right shift; C++20 defines >> on negative
// values this way.
constexpr int32_t Sar(int32_t a, int s) { return a >> s; }

// Left shift with wrap-around, defined for negative values.
constexpr int32_t WrapShl(int32_t a, int s) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << s);
}

// Truncating division that never traps: x / 0 gives 0 and INT32_MIN / -1
// wraps. Callers reject zero divisors from resources before dividing; this
// only guards against what cannot be checked earlier.
constexpr int32_t TruncDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return WrapNeg(a);
  return a / b;
}

constexpr int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace pzn
