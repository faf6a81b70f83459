// Assembly of two-bit dot codes into the seven ink planes of both output
// rows: each plane is built in 32-bit words of 16 dots, the first dot of a
// byte in its two most significant bits, and stored four bytes at a time,
// lowest byte first.
#pragma once

#include <cstdint>

namespace pzn::blocked {

constexpr int kInkPlanes = 7;
constexpr int kDotsPerWord = 16;

struct PlaneWords {
  uint8_t* planes[2][kInkPlanes];  // start of each plane of each row
  uint32_t words[2][kInkPlanes];
  int32_t byteOffset;  // of the current word within every plane
  int32_t dot;         // position of the next code within the current word
};

// Prepares the words for a band of `count` dots whose first dot sits at
// dot position bitOffset (0 .. 15) of the first word: the codes already in
// the output before that position are kept.
void StartPlaneWords(PlaneWords& words, uint8_t* const rows[2], int32_t planeStride,
                     int32_t bitOffset, int32_t count);

constexpr int CodeShift(int32_t dot) { return 8 * (dot >> 2) + 6 - 2 * (dot & 3); }

// Where the code of the current dot goes in every word.
inline int CurrentShift(const PlaneWords& words) { return CodeShift(words.dot); }

inline void PutCode(PlaneWords& words, int row, int plane, uint32_t code, int shift) {
  words.words[row][plane] |= code << shift;
}

void StoreFullWords(PlaneWords& words);

// Moves on to the next dot; a full word is stored and the next one started.
inline void NextDot(PlaneWords& words) {
  if (++words.dot == kDotsPerWord) StoreFullWords(words);
}

// Moves on by two dots from an even dot; both lie in the current word.
inline void NextDotPair(PlaneWords& words) {
  words.dot += 2;
  if (words.dot == kDotsPerWord) StoreFullWords(words);
}

// Stores the bytes of a partly filled last word.
void FinishPlaneWords(PlaneWords& words, int32_t bitOffset, int32_t count);

}  // namespace pzn::blocked
