/*
 * Builds the output words of all planes and both rows in step, with one byte offset and one dot
 * position for all of them. StartPlaneWords has to run first and FinishPlaneWords last; in
 * between, the dot steps in the header call StoreFullWords whenever 16 dots are in.
 */
#include "engines/blocked/two_bit/words.h"

#include <cstddef>

namespace pzn::blocked {
namespace {

uint8_t* WordAt(const PlaneWords& words, int row, int plane) {
  return words.planes[row][plane] + words.byteOffset;
}

uint32_t LoadBytes(const uint8_t* bytes, int32_t byteCount) {
  uint32_t word = 0;
  for (int32_t b = 0; b < byteCount; ++b) word |= static_cast<uint32_t>(bytes[b]) << (8 * b);
  return word;
}

void StoreBytes(uint8_t* bytes, uint32_t word, int32_t byteCount) {
  for (int32_t b = 0; b < byteCount; ++b) bytes[b] = static_cast<uint8_t>(word >> (8 * b));
}

uint32_t LeadingDotsMask(int32_t dotCount) {
  uint32_t mask = 0;
  for (int32_t d = 0; d < dotCount; ++d) mask |= 3u << CodeShift(d);
  return mask;
}

}  // namespace

void StartPlaneWords(PlaneWords& words, uint8_t* const rows[2], int32_t planeStride,
                     int32_t bitOffset, int32_t count) {
  words.byteOffset = 0;
  words.dot = bitOffset;
  // Only the bytes the band reaches are read, at most one word.
  const int32_t bandBytes = (bitOffset + count + 3) / 4;
  const int32_t loadBytes = bitOffset == 0 ? 0 : (bandBytes < 4 ? bandBytes : 4);
  // For bitOffset 5 the mask is 0xC0FF: four dots in the first byte and one in the top bits of the
  // second. Later positions must start at zero because PutCode only ORs codes in.
  const uint32_t keep = LeadingDotsMask(bitOffset);
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < kInkPlanes; ++plane) {
      words.planes[row][plane] = rows[row] + static_cast<ptrdiff_t>(plane) * planeStride;
      words.words[row][plane] = LoadBytes(words.planes[row][plane], loadBytes) & keep;
    }
  }
}

void StoreFullWords(PlaneWords& words) {
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < kInkPlanes; ++plane) {
      StoreBytes(WordAt(words, row, plane), words.words[row][plane], 4);
      // Cleared for the same reason, or old codes would mix with the next 16 dots.
      words.words[row][plane] = 0;
    }
  }
  words.byteOffset += 4;
  words.dot = 0;
}

void FinishPlaneWords(PlaneWords& words, int32_t bitOffset, int32_t count) {
  if (words.dot == 0) return;
  // Offset 0 with 18 dots leaves 2 in the last word, so one byte is stored.
  const int32_t byteCount = (((bitOffset + count) & 15) + 3) / 4;
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < kInkPlanes; ++plane) {
      StoreBytes(WordAt(words, row, plane), words.words[row][plane], byteCount);
    }
  }
}

}  // namespace pzn::blocked
