// The two ink-level curves of the block error-diffusion engine. InkEncode
// is steep at the light end so that the 8-bit resampled tables keep fine
// steps for light inks; InkDecode is its inverse.
#pragma once

#include <cstdint>

namespace pzn::blocked {

// 257 knots each; the last (0) is reached only past level 255.
// kInkEncodeTable[v] is InkEncode(v) x 128.
extern const int32_t kInkEncodeTable[257];
// kInkDecodeTable[v] is the linear level of encoded level v on the
// 0 .. 4080 dot scale (InkDecode(v) x 16).
extern const int32_t kInkDecodeTable[257];

// Linear ink level x (0 <= x <= 255) to the encoded level, 0 .. 255.
double InkEncode(double x);
// Encoded level x (0 <= x <= 255) to the linear level, 0 .. 255.
double InkDecode(double x);

// Adds one half and drops the fraction; for the non-negative values above.
inline int32_t RoundHalfUp(double x) { return static_cast<int32_t>(x + 0.5); }

}  // namespace pzn::blocked
