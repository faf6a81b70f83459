/*
 * Converts a resource of 512 entries, three samples each, into dot amounts on the 0 .. 4080 scale,
 * reading between two neighbouring entries where the ink curve asks for a fractional position. The
 * header and the extent of the samples are checked before the first entry is built, so a refused
 * table leaves the output untouched.
 */
#include "engines/blocked/setup/dot_mix.h"

#include <algorithm>
#include <cmath>

#include "engines/blocked/setup/ink_curves.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kEntries = 512;
constexpr size_t kCountOffset = 18;
constexpr size_t kSampleWidthOffset = 20;
constexpr size_t kScaleOffset = 22;
constexpr size_t kEntriesOffset = 32;
constexpr int kAmounts = 3;  // small, medium, large

struct SampleLayout {
  bool wide;     // 16-bit samples
  double scale;  // worth of one sample unit on the dot scale
};

// Samples lie interleaved, three to an entry. The result of U16 is not tested because BuildDotMix
// has already checked the whole range.
uint32_t Sample(const ResourceView& resource, const SampleLayout& layout, int32_t entry,
                int amount) {
  const size_t index = static_cast<size_t>(entry) * kAmounts + amount;
  if (!layout.wide) return resource.data[kEntriesOffset + index];
  uint16_t sample = 0;
  resource.U16(kEntriesOffset + 2 * index, &sample);
  return sample;
}

// Amounts beyond the 16-bit entries saturate; a meaningful one is at most
// 4080.
int16_t Saturate(double amount) {
  return static_cast<int16_t>(std::min(RoundHalfUp(std::min(amount, 32767.0)), 32767));
}

// Source position in entries: entry r belongs to linear level r / 2.
double SourcePosition(int32_t j, bool decode) {
  // Entry 511 would mean level 255.5, beyond the range of InkDecode, so it is held at 255 and
  // reads the same position as entry 510.
  if (!decode) return j;
  return 2.0 * InkDecode(j == kEntries - 1 ? 255.0 : j / 2.0);
}

}  // namespace

int32_t BuildDotMix(const ResourceView& resource, bool decode, DotMixEntry mix[512]) {
  int16_t count = 0;
  uint16_t sampleWidth = 0;
  uint16_t scaleExponent = 0;
  if (!resource.I16(kCountOffset, &count) || count != kEntries ||
      !resource.U16(kSampleWidthOffset, &sampleWidth) ||
      !resource.U16(kScaleOffset, &scaleExponent)) {
    return RC_BAD_RESOURCE;
  }
  SampleLayout layout{sampleWidth == 16, 16.0};
  // Byte samples keep the factor 16, which takes 255 to 4080. For 16-bit samples the exponent sets
  // it: 6 gives 2^(4 - 6) = 0.25.
  if (layout.wide) layout.scale = std::ldexp(1.0, 4 - static_cast<int32_t>(scaleExponent));
  const size_t sampleBytes = layout.wide ? 2 : 1;
  if (!resource.Has(kEntriesOffset, kEntries * kAmounts * sampleBytes)) return RC_BAD_RESOURCE;

  for (int32_t j = 0; j < kEntries; ++j) {
    const double x = SourcePosition(j, decode);
    const auto r = static_cast<int32_t>(x);
    const double phi = x - r;
    int16_t amounts[kAmounts];
    for (int a = 0; a < kAmounts; ++a) {
      double amount = Sample(resource, layout, r, a);
      // Whole positions skip the neighbour: without decoding, entry 511 would otherwise read entry
      // 512, past the checked range.
      if (phi != 0.0) amount = (1.0 - phi) * amount + phi * Sample(resource, layout, r + 1, a);
      amounts[a] = Saturate(amount * layout.scale);
    }
    mix[j].small = amounts[0];
    mix[j].medium = amounts[1];
    mix[j].large = amounts[2];
    // Adds the rounded amounts, so the total matches its parts exactly unless it saturates at
    // 32767.
    mix[j].total = Saturate(static_cast<double>(amounts[0]) + amounts[1] + amounts[2]);
  }
  return RC_OK;
}

}  // namespace pzn::blocked
