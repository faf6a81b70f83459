/*
 * Checks how RunOddDot handles the last dot of a band with an odd dot count. It copies that dot's
 * input into a scratch band of two dots, the second a filler, runs the kernel on it and merges the
 * resulting plane bytes into the real output at the dot's position. RecordingKernel serves as the
 * kernel: it keeps what it was given and answers with preset bytes. Being a plain function it
 * holds no state, so it reaches the test's ScratchKernel through the global recorder, which SetUp
 * sets and TearDown clears.
 */
#include "engines/blocked/odd_dot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pzn::blocked {
namespace {

// What the scratch kernel saw, and the plane bytes it answers with.
struct ScratchKernel {
  // The row pointers in this copy are meant for the duration of the call; tests read only its
  // plain values afterwards.
  KernelArgs args{};
  uint8_t inputs[4][16] = {};
  uint8_t answer[2] = {};
  int32_t result = RC_OK;
  int calls = 0;
};
ScratchKernel* recorder = nullptr;

int32_t RecordingKernel(BlockJob&, const KernelArgs& args) {
  ++recorder->calls;
  recorder->args = args;
  // The bytes are copied during the call, so no test depends on the scratch rows later. All four
  // rows must be readable for 16 bytes, even where the caller's own row was null.
  for (int i = 0; i < 4; ++i) std::memcpy(recorder->inputs[i], args.inputRows[i], 16);
  if (recorder->result != RC_OK) return recorder->result;
  for (int r = 0; r < 2; ++r) {
    for (int plane = 0; plane < 7; ++plane) {
      EXPECT_EQ(args.outputRows[r][plane], 0) << "scratch planes start blank";
      // The scratch planes lie one byte apart, so the plane number is the index.
      args.outputRows[r][plane] = recorder->answer[r];
    }
  }
  return RC_OK;
}

class OddDot : public ::testing::Test {
 protected:
  static constexpr int32_t kStride = 10;
  void SetUp() override {
    recorder = &kernel;
    job.outputBits = 2;
    for (int i = 0; i < 64; ++i) {
      // Pixel bytes reach at most 63 and 163, so the filler's 255 stands out from them.
      pixels[0][i] = static_cast<uint8_t>(i);
      pixels[1][i] = static_cast<uint8_t>(100 + i);
      attributes[0][i] = static_cast<uint8_t>(0x80 + i);
      attributes[1][i] = static_cast<uint8_t>(0xC0 + i);
    }
    for (auto& row : output) row.assign(7 * kStride, 0);
  }
  void TearDown() override { recorder = nullptr; }

  KernelArgs Rows(int32_t bitOffset, int32_t count) {
    KernelArgs rows{};
    rows.inputRows[0] = pixels[0];
    rows.inputRows[1] = pixels[1];
    rows.inputRows[2] = attributes[0];
    rows.inputRows[3] = attributes[1];
    rows.outputRows[0] = output[0].data();
    rows.outputRows[1] = output[1].data();
    rows.planeStride = kStride;
    rows.bitOffset = bitOffset;
    // Only the even part is stored here; the odd dot's index equals it and goes to RunOddDot
    // separately. Seven dots give count 6 and odd dot 6.
    rows.count = count & ~1;
    rows.start = 20;
    rows.rowCount = 2;
    rows.rowNumber = 33;
    rows.passThroughB = 9;
    return rows;
  }
  uint8_t& Out(int row, int plane, int byte) { return output[row][plane * kStride + byte]; }

  BlockJob job{};
  ScratchKernel kernel;
  uint8_t pixels[2][64] = {};
  uint8_t attributes[2][64] = {};
  std::vector<uint8_t> output[2];
};

TEST_F(OddDot, ScratchBandIsTheOddDotAndAFiller) {
  ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 7), 6, 2), RC_OK);
  ASSERT_EQ(kernel.calls, 1);
  EXPECT_EQ(kernel.args.count, 2);
  // The scratch band begins at the odd dot's own column, 20 + 6. Its pixel begins at byte 6 x 4 =
  // 24 of the input row.
  EXPECT_EQ(kernel.args.start, 26);
  EXPECT_EQ(kernel.args.bitOffset, 0);
  EXPECT_EQ(kernel.args.planeStride, 1);
  EXPECT_EQ(kernel.args.rowCount, 2);
  EXPECT_EQ(kernel.args.rowNumber, 33);
  EXPECT_EQ(kernel.args.passThroughB, 9);
  const uint8_t row1[16] = {24,  25,  26,  27,  255, 255, 255, 255,
                            255, 255, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(kernel.inputs[0], row1, 16), 0);
  EXPECT_EQ(kernel.inputs[1][0], 124);
  EXPECT_EQ(kernel.inputs[1][4], 255);
  EXPECT_EQ(kernel.inputs[2][0], 0x86);
  EXPECT_EQ(kernel.inputs[2][1], 0x55);
  EXPECT_EQ(kernel.inputs[3][0], 0xC6);
  EXPECT_EQ(kernel.inputs[3][1], 0x55);
}

TEST_F(OddDot, CandidatePairsTakeEightBytesAndTwoAttributes) {
  job.pixelRepeat = -1;
  ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 3), 2, 2), RC_OK);
  // With two candidate pixels per dot, dot 2 begins at byte 2 x 8 = 16 and at attribute 2 x 2 = 4.
  for (int b = 0; b < 8; ++b) EXPECT_EQ(kernel.inputs[0][b], 16 + b) << b;
  for (int b = 8; b < 16; ++b) EXPECT_EQ(kernel.inputs[0][b], 255) << b;
  const uint8_t attributes1[4] = {0x84, 0x85, 0x55, 0x55};
  EXPECT_EQ(std::memcmp(kernel.inputs[2], attributes1, 4), 0);
}

TEST_F(OddDot, SharedRowPassesItsAttributesSecond) {
  job.sharesInputRow = true;
  KernelArgs rows = Rows(0, 5);
  rows.inputRows[1] = attributes[1];  // the attribute row of both rows
  ASSERT_EQ(RunOddDot(job, RecordingKernel, rows, 4, 2), RC_OK);
  EXPECT_EQ(kernel.inputs[0][0], 16);
  // Slot 1 is stepped as an attribute row, one byte per pixel, so dot 4 gives 0xC4; stepping it as
  // pixels would give 0xD0.
  EXPECT_EQ(kernel.inputs[1][0], 0xC4);
  EXPECT_EQ(kernel.inputs[1][1], 0x55);
}

TEST_F(OddDot, MissingAttributeRowsReadAsTheFirstTable) {
  KernelArgs rows = Rows(0, 1);
  rows.inputRows[2] = nullptr;
  ASSERT_EQ(RunOddDot(job, RecordingKernel, rows, 0, 2), RC_OK);
  EXPECT_EQ(kernel.inputs[2][0], 0x55);
}

// The scratch byte of a two-bit plane: odd dot code 3, filler code 1.
constexpr uint8_t kTwoBitScratch = 0xD0;

TEST_F(OddDot, TwoBitMergeByPosition) {
  struct Case {
    int32_t count, bitOffset, byte;
    uint8_t before, after;
  };
  const Case cases[] = {
      // count 7 at offset 0: dot 6 is slot 2 of byte 1; ORed in, the filler
      // code in slot 3.
      {7, 0, 1, 0xA0, 0xAD},
      // count 5 at offset 3: p = 7, slot 3: only the odd dot's code enters.
      {5, 3, 1, 0xA8, 0xAB},
      // count 9 at offset 0: p = 8, slot 0: byte 2 is replaced.
      {9, 0, 2, 0x77, kTwoBitScratch},
      // count 1: the single dot, here at offset 2.
      {1, 2, 0, 0x90, 0x9D},
  };
  for (const Case& c : cases) {
    // This blanks the output again for each case. It leaves `kernel` alone, so the answers are set
    // separately.
    SetUp();
    kernel.answer[0] = kTwoBitScratch;
    kernel.answer[1] = 0x40;  // second row: odd dot code 1
    for (int r = 0; r < 2; ++r) {
      for (int plane = 0; plane < 7; ++plane) Out(r, plane, c.byte) = c.before;
    }
    ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(c.bitOffset, c.count), c.count & ~1, 2), RC_OK);
    for (int plane = 0; plane < 7; ++plane) {
      // At slot 2, 0xD0 >> 4 = 0x0D turns 0xA0 into 0xAD. At slot 3, 0xD0 >> 6 = 3 drops the
      // filler, which must not spill into the next byte either. ORing works because the dot's slot
      // is blank in those `before` bytes.
      EXPECT_EQ(Out(0, plane, c.byte), c.after) << c.count << " plane " << plane;
      EXPECT_EQ(Out(0, plane, c.byte + 1), 0) << c.count;
    }
    const int slot = (c.bitOffset + (c.count & ~1)) % 4;
    // The filler code is 0 in this row, so only the odd dot shows: at slot 2, 0x40 >> 4 = 0x04
    // turns 0xA0 into 0xA4.
    const uint8_t second = slot == 0 ? 0x40 : static_cast<uint8_t>(c.before | 0x40 >> (2 * slot));
    EXPECT_EQ(Out(1, 6, c.byte), second) << c.count;
  }
}

TEST_F(OddDot, OneBitMergeTouchesOnlyTheDotsBit) {
  job.outputBits = 1;
  // Odd dot set, filler set: only bit 0x02 of byte 0 changes (p = 6).
  kernel.answer[0] = 0xC0;
  for (int plane = 0; plane < 7; ++plane) Out(0, plane, 0) = 0x01;
  ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 7), 6, 2), RC_OK);
  for (int plane = 0; plane < 7; ++plane) EXPECT_EQ(Out(0, plane, 0), 0x03) << plane;

  // Odd dot clear: its bit is cleared, the rest of the byte kept (p = 8).
  SetUp();
  // SetUp has put outputBits back to 2, so one-bit mode must be chosen again.
  job.outputBits = 1;
  kernel.answer[0] = 0x40;
  Out(0, 3, 1) = 0xFF;
  ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 9), 8, 2), RC_OK);
  // Dot 8 is the first of byte 1, bit 0x80. A two-bit merge replaces the whole byte at such a
  // position; here the other seven bits stay.
  EXPECT_EQ(Out(0, 3, 1), 0x7F);
  EXPECT_EQ(Out(0, 3, 0), 0);
}

TEST_F(OddDot, SingleRowCallsMergeTheFirstRowOnly) {
  kernel.answer[0] = kTwoBitScratch;
  kernel.answer[1] = kTwoBitScratch;
  // The kernel answers for both scratch rows, and rowCount in the arguments is still 2; the last
  // argument alone limits the merge to one row.
  ASSERT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 9), 8, 1), RC_OK);
  EXPECT_EQ(Out(0, 0, 2), kTwoBitScratch);
  EXPECT_EQ(Out(1, 0, 2), 0);
}

TEST_F(OddDot, KernelFailureIsReturnedAndNothingMerged) {
  kernel.answer[0] = kTwoBitScratch;
  kernel.result = RC_BAD_ROW_COUNT;
  EXPECT_EQ(RunOddDot(job, RecordingKernel, Rows(0, 9), 8, 2), RC_BAD_ROW_COUNT);
  // A successful run would have replaced this byte with 0xD0, since dot 8 at offset 0 falls on
  // slot 0 of byte 2.
  EXPECT_EQ(Out(0, 0, 2), 0);
}

}  // namespace
}  // namespace pzn::blocked
