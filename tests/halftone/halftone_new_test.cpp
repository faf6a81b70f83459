/*
 * Exercises HalftoneNew: the order in which it refuses bad arguments, how it picks the mode, what
 * it copies into the record and where the final resource number comes from. The tests change the
 * fixture's parameters or tables, call Create, compare the result and the record, and delete the
 * instance again on success. A refusal must leave no live block, whether it comes before the
 * allocation or, as with a bad aux header, after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "T_pzn73q.h"
#include "api/memory.h"
#include "api/memory_testing.h"
#include "halftone/halftone_api.h"
#include "instance_fixture.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::InstanceFixture;
using testing::OneInkParams;
using HalftoneNewTest = InstanceFixture;

// The second call also lacks the parameters and the tables, yet the reserved argument still
// decides the result.
TEST_F(HalftoneNewTest, ReservedIsCheckedFirst) {
  const HalftoneLuts luts{&primary, nullptr};
  EXPECT_EQ(HalftoneNew(nullptr, &luts, 1, &firstResource, &instance), RC_BAD_ARG3);
  EXPECT_EQ(HalftoneNew(nullptr, nullptr, -1, &firstResource, &instance), RC_BAD_ARG3);
}

// When both blocks are missing, the lower position is reported. A null primary counts as a bad
// second argument, while a null secondary is allowed.
TEST_F(HalftoneNewTest, MissingBlocksAreRefusedByPosition) {
  const HalftoneParams params = OneInkParams();
  const HalftoneLuts luts{&primary, nullptr};
  const HalftoneLuts noPrimary{nullptr, &secondary};
  EXPECT_EQ(HalftoneNew(nullptr, &luts, 0, &firstResource, &instance), RC_BAD_ARG1);
  EXPECT_EQ(HalftoneNew(nullptr, nullptr, 0, &firstResource, &instance), RC_BAD_ARG1);
  EXPECT_EQ(HalftoneNew(&params, nullptr, 0, &firstResource, &instance), RC_BAD_ARG2);
  EXPECT_EQ(HalftoneNew(&params, &noPrimary, 0, &firstResource, &instance), RC_BAD_ARG2);
  EXPECT_EQ(LiveSinceStart(), 0);
}

TEST_F(HalftoneNewTest, ParameterChecksComeBeforeAllocation) {
  struct Case {
    int32_t paramKind;
    int32_t method;
    uint32_t outChannels;
    int32_t result;
  };
  // Methods 3, 7 and -1 are refused outright. With 4 output channels method 5 passes but method 4
  // does not, and method 6 fails at 7 channels and passes at 8.
  const Case cases[] = {{0, 0, 8, RC_BAD_ARG1}, {2, 0, 8, RC_BAD_ARG1},  {1, 3, 8, RC_BAD_ARG1},
                        {1, 7, 8, RC_BAD_ARG1}, {1, -1, 8, RC_BAD_ARG1}, {1, 4, 4, RC_BAD_ARG1},
                        {1, 6, 7, RC_BAD_ARG1}, {1, 5, 4, RC_OK},        {1, 4, 8, RC_OK},
                        {1, 6, 8, RC_OK}};
  for (const Case& c : cases) {
    HalftoneParams params = OneInkParams();
    params.paramKind = c.paramKind;
    params.method = c.method;
    // The format has to suit the method, or the format check could cause the refusal instead of
    // the field under test.
    params.inputFormat = c.method == 0 ? 0 : 3;
    primary.outChannels = c.outChannels;
    // Rows accepted earlier have allocated, so the count must restart before the zero check below.
    memtest::Reset();
    EXPECT_EQ(Create(params), c.result) << c.paramKind << " " << c.method << " " << c.outChannels;
    if (c.result == RC_OK) {
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    } else {
      EXPECT_EQ(memtest::Calls(memtest::Op::Allocate), 0);
    }
  }
}

TEST_F(HalftoneNewTest, InputFormatMustBeZeroExactlyForMethodZero) {
  struct Case {
    int32_t inputFormat;
    int32_t method;
  };
  // Tries the rule from both sides: method 0 with a non-zero format, negative included, and
  // methods 4 and 5 with format 0.
  for (const Case& c : {Case{1, 0}, Case{0, 5}, Case{0, 4}, Case{-3, 0}}) {
    HalftoneParams params = OneInkParams();
    params.inputFormat = c.inputFormat;
    params.method = c.method;
    EXPECT_EQ(Create(params), RC_BAD_ARG1) << c.inputFormat << " " << c.method;
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(LiveSinceStart(), 0);
  }
}

// The mode is compared only where the result is RC_OK; refused rows carry 0 as a filler.
struct ModeCase {
  int32_t outputBits;
  int32_t method;
  int32_t pixelRepeat;
  int32_t extensionTag;
  int32_t modeSelect;
  int32_t result;
  int32_t mode;
};

TEST_F(HalftoneNewTest, ModeFollowsOutputBitsMethodAndSelector) {
  // With 2 output bits and method 0, a pixelRepeat other than -1 gives mode 6 and ignores the
  // selector, even 7. At -1 the tag must be 196808, and modeSelect then gives mode 6 for 0, mode 3
  // for 1 and a refusal for 2. Method 5 gives mode 10, and methods 4 and 6 give mode 7. With the
  // other output bits tried, methods 4 to 6 give mode 8 and method 0 gives mode 11.
  const ModeCase cases[] = {
      {2, 0, 0, 0, 7, RC_OK, 6},
      {2, 0, 0, 196807, 1, RC_OK, 6},
      {2, 0, 5, 0, 1, RC_OK, 6},
      {2, 0, -1, 196808, 0, RC_OK, 6},
      {2, 0, -1, 196808, 1, RC_OK, 3},
      {2, 0, -1, 196808, 2, RC_UNSUPPORTED, 0},
      {2, 0, -1, 196807, 1, RC_UNSUPPORTED, 0},
      {2, 0, -1, 0, 0, RC_UNSUPPORTED, 0},
      {2, 4, 0, 0, 0, RC_OK, 7},
      {2, 6, 0, 0, 0, RC_OK, 7},
      {2, 5, 0, 0, 0, RC_OK, 10},
      {2, 5, -1, 196808, 9, RC_OK, 10},
      {1, 0, 0, 0, 0, RC_OK, 11},
      {4, 0, 0, 0, 0, RC_OK, 11},
      {1, 6, 0, 0, 0, RC_OK, 8},
      {0, 4, 0, 0, 0, RC_OK, 8},
      {1, 5, 0, 0, 0, RC_OK, 8},
      {1, 0, -1, 196807, 0, RC_UNSUPPORTED, 0},
      {1, 0, -1, 196808, 5, RC_OK, 11},
  };
  for (const ModeCase& c : cases) {
    HalftoneParams params = OneInkParams();
    params.outputBits = c.outputBits;
    params.method = c.method;
    params.inputFormat = c.method == 0 ? 0 : 3;
    params.pixelRepeat = c.pixelRepeat;
    params.extensionTag = c.extensionTag;
    params.modeSelect = c.modeSelect;
    const int32_t result = Create(params);
    EXPECT_EQ(result, c.result) << c.outputBits << " " << c.method << " " << c.pixelRepeat << " "
                                << c.extensionTag << " " << c.modeSelect;
    if (result == RC_OK) {
      EXPECT_EQ(instance->mode, c.mode);
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    } else {
      EXPECT_EQ(instance, nullptr);
    }
    EXPECT_EQ(LiveSinceStart(), 0);
  }
}

TEST_F(HalftoneNewTest, CopiesTheBlocksAndPreparesTheRecord) {
  HalftoneParams params = OneInkParams();
  params.reserved2 = 77;
  primary.halftoneResource = 5150;
  primary.gridPoints[0] = 9;
  ASSERT_EQ(Create(params), RC_OK);
  EXPECT_EQ(firstResource, 5150);
  // The record keeps the row width plus one, so the copy of the parameters is not byte for byte;
  // the INT32_MAX test below depends on the same step.
  EXPECT_EQ(instance->params.rowWidth, 1025);
  EXPECT_EQ(instance->params.reserved2, 77);
  EXPECT_EQ(instance->params.hRes, 720);
  EXPECT_EQ(instance->lutCount, 1);
  EXPECT_EQ(std::memcmp(&instance->luts[0], &primary, sizeof(CmLut)), 0);
  const CmLut zero{};
  EXPECT_EQ(std::memcmp(&instance->luts[1], &zero, sizeof(CmLut)), 0);
  EXPECT_EQ(instance->replicate, 1);
  EXPECT_EQ(instance->resourceStep, 0);
  EXPECT_EQ(instance->sequenceComplete, 0);
  EXPECT_NE(instance->selfHandle, 0u);
  for (const MemBlock& block : instance->blocks) {
    EXPECT_EQ(block.handle, 0u);
    EXPECT_EQ(block.ptr, nullptr);
  }
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneNewTest, ASecondaryTableIsCopiedAndCounted) {
  hasSecondary = true;
  // Differs from the primary's 4100, so firstResource shows which of the two tables it was read
  // from.
  secondary.halftoneResource = 99;
  secondary.outChannels = 4;
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  EXPECT_EQ(instance->lutCount, 2);
  EXPECT_EQ(std::memcmp(&instance->luts[1], &secondary, sizeof(CmLut)), 0);
  EXPECT_EQ(firstResource, 4100);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

// The stored width is the given one plus one. INT32_MAX + 1 does not fit in int32_t and signed
// overflow is undefined, so the sum has to be formed in a way that wraps to INT32_MIN.
TEST_F(HalftoneNewTest, RowWidthAtItsLimitWrapsToTheBandLimit) {
  HalftoneParams params = OneInkParams();
  params.rowWidth = INT32_MAX;
  ASSERT_EQ(Create(params), RC_OK);
  EXPECT_EQ(instance->params.rowWidth, INT32_MIN);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

struct AuxHeader {
  uint8_t bytes[20];
};

// Builds a header that passes the checks unless kind is 0xFFFE. Numbers are stored low byte first:
// -300 is 0xFED4, so byte 18 gets 0xD4 and byte 19 gets 0xFE when it is the second number. Bytes
// not set here stay zero.
AuxHeader MakeHeader(uint16_t kind, int16_t first, int16_t second) {
  AuxHeader h{};
  h.bytes[0] = 4;
  h.bytes[4] = static_cast<uint8_t>(kind & 0xFF);
  h.bytes[5] = static_cast<uint8_t>(kind >> 8);
  h.bytes[8] = 0xFB;
  h.bytes[9] = 0x69;
  h.bytes[10] = 0xF7;
  h.bytes[11] = 0xDC;
  h.bytes[16] = static_cast<uint8_t>(first & 0xFF);
  h.bytes[17] = static_cast<uint8_t>((first >> 8) & 0xFF);
  h.bytes[18] = static_cast<uint8_t>(second & 0xFF);
  h.bytes[19] = static_cast<uint8_t>((second >> 8) & 0xFF);
  return h;
}

// The header would be refused for its kind, so success proves that it is not examined once the
// table names a final resource. Both 0 and -1 in the table mean none, and without a header the
// result is then -1.
TEST_F(HalftoneNewTest, FinalResourceComesFromTheTableBeforeItsHeader) {
  AuxHeader refused = MakeHeader(0xFFFE, 1, 2);
  primary.auxBlock = refused.bytes;
  primary.halftoneFinalResource = 7;
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  EXPECT_EQ(instance->finalResourceId, 7);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);

  for (int32_t notSet : {0, -1}) {
    primary.auxBlock = nullptr;
    primary.halftoneFinalResource = notSet;
    ASSERT_EQ(Create(OneInkParams()), RC_OK);
    EXPECT_EQ(instance->finalResourceId, -1);
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

TEST_F(HalftoneNewTest, FinalResourceFromAnAcceptedHeader) {
  struct Case {
    uint16_t kind;
    int32_t method;
    int32_t finalResourceId;
  };
  // Kind 2 with method 0 takes the second number, everything else the first.
  const Case cases[] = {{2, 0, -300}, {2, 5, 2001}, {1, 0, 2001}, {0x0102, 0, 2001}};
  // Kind 0x0102 has the low byte 2 but still takes the first number, so the kind must be compared
  // as a full 16-bit value.
  for (const Case& c : cases) {
    AuxHeader header = MakeHeader(c.kind, 2001, -300);
    // This byte takes no part in the checks, so a non-zero value must not cause a refusal.
    header.bytes[12] = 0x5A;
    primary.auxBlock = header.bytes;
    HalftoneParams params = OneInkParams();
    params.method = c.method;
    params.inputFormat = c.method == 0 ? 0 : 3;
    ASSERT_EQ(Create(params), RC_OK);
    EXPECT_EQ(instance->finalResourceId, c.finalResourceId) << c.kind << " " << c.method;
    EXPECT_EQ(HalftoneDelete(instance), RC_OK);
  }
}

TEST_F(HalftoneNewTest, UnacceptedHeadersAreRefusedAndTheRecordFreed) {
  struct Case {
    size_t offset;
    uint8_t value;
  };
  // FE FF as the kind; a first word other than 4; each tag byte.
  const Case cases[] = {{5, 0xFF}, {0, 5}, {1, 1}, {3, 0x80}, {8, 0}, {9, 0}, {10, 0}, {11, 0}};
  // Offsets 1 and 3 change only the upper bytes of the first word, which shows that it is compared
  // over its full 32 bits.
  for (const Case& c : cases) {
    AuxHeader header = MakeHeader(0, 10, 20);
    header.bytes[c.offset] = c.value;
    // The refused kind 0xFFFE needs both of its bytes, so this row alone changes a second one.
    if (c.offset == 5) header.bytes[4] = 0xFE;
    primary.auxBlock = header.bytes;
    EXPECT_EQ(Create(OneInkParams()), RC_BAD_RESOURCE) << c.offset;
    EXPECT_EQ(instance, nullptr);
    // The first resource is already handed out when the header is refused, so callers must go by
    // the return code and not by this output.
    EXPECT_EQ(firstResource, 4100);
    EXPECT_EQ(LiveSinceStart(), 0);
  }
}

// A header block from the memory layer (as the colour-conversion side makes
// it) is read no further than its size: each cut short of the number it
// names is refused, while a caller's block of unknown size is read by its
// structure, as before.
TEST_F(HalftoneNewTest, AHeaderBlockOfKnownSizeIsReadWithinIt) {
  struct Case {
    uint32_t size;
    int32_t method;
    int32_t expected;
  };
  // Kind 2: method 0 reads the number at 18, any other method the one at 16.
  const Case cases[] = {
      {4, 5, RC_BAD_RESOURCE},  {12, 5, RC_BAD_RESOURCE}, {17, 5, RC_BAD_RESOURCE}, {18, 5, RC_OK},
      {18, 0, RC_BAD_RESOURCE}, {19, 0, RC_BAD_RESOURCE}, {20, 0, RC_OK},           {20, 5, RC_OK}};
  const AuxHeader header = MakeHeader(2, 2001, -300);
  // Each number takes two bytes: the one at 16 needs a size of at least 18, the one at 18 needs
  // 20. Size 19 with method 0 would hold only half of its number, so it is refused.
  for (const Case& c : cases) {
    void* block = nullptr;
    MemHandle handle = 0;
    ASSERT_EQ(AllocLocked(c.size, true, &block, &handle), RC_OK);
    std::memcpy(block, header.bytes, std::min<size_t>(c.size, sizeof header.bytes));
    primary.auxBlock = static_cast<uint8_t*>(block);
    // The handle is what makes the size of the block known; the pointer alone would have the
    // header read whole.
    primary.auxBlockHandle = handle;
    HalftoneParams params = OneInkParams();
    params.method = c.method;
    params.inputFormat = c.method == 0 ? 0 : 3;
    EXPECT_EQ(Create(params), c.expected) << c.size << " " << c.method;
    if (c.expected == RC_OK) {
      EXPECT_EQ(instance->finalResourceId, c.method == 0 ? -300 : 2001) << c.size;
      EXPECT_EQ(HalftoneDelete(instance), RC_OK);
    }
    // The header block stays the caller's: deleting the instance does not release it, so that is
    // done here for accepted and refused rows alike.
    ASSERT_EQ(ReleaseLocked(handle), RC_OK);
  }
  // Without a handle nothing tells the size: the header is read whole.
  AuxHeader callers = MakeHeader(2, 2001, -300);
  primary.auxBlock = callers.bytes;
  // Must be cleared, since it still names the last block released in the loop.
  primary.auxBlockHandle = 0;
  ASSERT_EQ(Create(OneInkParams()), RC_OK);
  EXPECT_EQ(instance->finalResourceId, -300);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(HalftoneNewTest, AFailedAllocationLeavesNothing) {
  const HalftoneParams params = OneInkParams();
  for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    const int64_t points = testing::SweepFaults(op, [&](bool faulted) {
      const int32_t result = Create(params);
      if (faulted) {
        // A failed lock comes after a successful allocation, so the zero count below also proves
        // that the new block is given back.
        EXPECT_EQ(result, op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED);
        EXPECT_EQ(LiveSinceStart(), 0);
      } else {
        ASSERT_EQ(result, RC_OK);
        EXPECT_EQ(HalftoneDelete(instance), RC_OK);
      }
    });
    // Creation allocates and locks just once, for the record. A second allocation would raise this
    // count and need its own cleanup path.
    EXPECT_EQ(points, 1);
  }
}

}  // namespace
}  // namespace pzn
