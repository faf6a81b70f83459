/*
 * Packs halftone resources into byte vectors through the Put helpers of byte_writer.h. Each writer
 * appends its fields in a fixed order and returns the finished bytes, with no state shared between
 * writers. The list and matrix writers throw std::invalid_argument on sizes out of range; the
 * others check nothing, so their callers must.
 */
#include "profile/halftone_resources.h"

#include <stdexcept>

namespace pzn::profile {

Bytes ResourceIdList(const std::vector<int16_t>& numbers) {
  if (numbers.size() > 14) throw std::invalid_argument("at most 14 resource numbers");
  Bytes out;
  for (int16_t n : numbers) PutU16(out, static_cast<uint16_t>(n));
  // The terminator has the bit pattern of -1, so an entry of -1 could not be told apart from it.
  PutU16(out, 0xFFFF);
  return out;
}

Bytes PatternMatrix(int width, int height, const std::vector<uint16_t>& cells) {
  if (width < 1 || width > 256 || height < 1 || height > 256 ||
      cells.size() != static_cast<size_t>(width) * height) {
    throw std::invalid_argument("pattern matrix size");
  }
  Bytes out;
  // One byte cannot hold 256, so that size is stored as 255.
  PutU8(out, width == 256 ? 255 : width);
  PutU8(out, height == 256 ? 255 : height);
  PutU16(out, 0);
  for (uint16_t c : cells) PutU16(out, c);
  return out;
}

Bytes DotSplitTable(const std::vector<DotSplit>& entries, int sampleBits, int scaleExponent) {
  const size_t sampleBytes = sampleBits == 16 ? 2 : 1;
  Bytes out;
  PutU32(out, 0);  // total size, set below
  PutSplitTag(out);
  PutU32(out, sampleBits == 16 ? 3 : 0);
  PutU32(out, 0);
  PutU16(out, 3);
  PutU16(out, static_cast<uint32_t>(entries.size()));
  PutU16(out, static_cast<uint32_t>(sampleBits));
  PutU16(out, static_cast<uint32_t>(scaleExponent));
  while (out.size() < 32) PutU8(out, 0);
  for (const DotSplit& e : entries) {
    for (uint16_t s : e) {
      if (sampleBytes == 2) {
        PutU16(out, s);
      } else {
        PutU8(out, s);
      }
    }
  }
  // A weight after the entries; readers that need it find it, others skip it.
  PutU16(out, 1);
  // Works out to 8 zero bytes after the weight: 256 entries of 8 bits give 32 + 768 + 2 = 802
  // bytes, and the minimum is 3 x (256 + 14) = 810.
  const size_t minimum = 3 * (entries.size() * sampleBytes + 14);
  while (out.size() < minimum) PutU8(out, 0);
  // Set last, so that the size counts the padding too.
  SetU32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

Bytes GridNodeList(const std::vector<uint8_t>& levels) {
  Bytes out;
  PutU16(out, static_cast<uint32_t>(levels.size()));
  PutBytes(out, levels);
  return out;
}

Bytes AuxBlock(int16_t finalResource, int16_t methodZeroResource) {
  Bytes out;
  PutU32(out, 4);
  PutU16(out, 2);  // kind 2: the tagged header
  PutU16(out, 0);
  PutSplitTag(out);
  PutU32(out, 0);
  PutU16(out, static_cast<uint16_t>(finalResource));
  PutU16(out, static_cast<uint16_t>(methodZeroResource));
  return out;
}

}  // namespace pzn::profile
