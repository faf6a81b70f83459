/*
 * Built drop-size tables go through ReadDropSizes, and the tests check the number it stores in
 * levelIds for a level of the ink. That number is the mean of the ink's three printer numbers,
 * weighted by the drop shares in the table entry for the level and rounded down. The remaining
 * tests cover refused tables and the return codes when the scratch block used during the read
 * cannot be taken or released.
 */
#include "cm/ink_control/ink_drop_sizes.h"

#include <gtest/gtest.h>

#include "api/memory.h"
#include "api/memory_testing.h"
#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::BareInkControl;
using testing::Bytes;
using testing::DropSizeRecipe;
using testing::DropSizeTable;
using testing::ExactBytes;

// One ink; its printer numbers are 50, 90 and 10 for the three drop sizes.
struct DualRecord : BareInkControl {
  // The three numbers are set both as identification records and as targets 0 to 2 of printerIds,
  // since a drop-size table is read against three targets of one ink.
  DualRecord() : BareInkControl({{50}, {90}, {10}}) {
    record.correctionMode = kDualMode;
    record.printerIds = {1, 3, {{50}, {90}, {10}}};
  }
  int32_t Read(const Bytes& table) {
    const ExactBytes exact(table, table.size());
    return ReadDropSizes(exact.View(), &record);
  }
};

TEST(InkDropSizes, LevelsMixThePrinterNumbersByDropShare) {
  DualRecord dual;
  DropSizeRecipe recipe;
  // Entry 0 would give the small-drop number 10; level 0 takes target 0's.
  recipe.sample = [](int e, int t) {
    if (e == 0) return static_cast<uint16_t>(t == 2 ? 9 : 0);
    return static_cast<uint16_t>(t == 0 ? 255 - e : (t == 1 ? e : 0));
  };
  ASSERT_EQ(dual.Read(DropSizeTable(recipe)), RC_OK);
  const uint8_t* level = dual.record.levelIds[0];
  EXPECT_EQ(level[0], 50);
  // (50 x 254 + 90 x 1) x 3 / (255 x 3) = 12790 / 255 = 50.2.
  EXPECT_EQ(level[1], 50);
  // (50 x 128 + 90 x 127) / 255 = 17830 / 255 = 69.9.
  EXPECT_EQ(level[127], 69);
  EXPECT_EQ(level[255], 90);
}

TEST(InkDropSizes, AFullTableTakesEveryOddEntry) {
  DualRecord dual;
  DropSizeRecipe recipe;
  // 512 entries are two per level. Level 127 reads entry 255 with shares 128 and 127, so it gets
  // the same 69 as in a table of 256 entries.
  recipe.entries = 512;
  // Entry 2i + 1 carries level i's shares; even entries would pull the
  // mix to the small-drop number.
  recipe.sample = [](int e, int t) {
    if (e % 2 == 0) return static_cast<uint16_t>(t == 2 ? 200 : 0);
    const int i = (e - 1) / 2;
    return static_cast<uint16_t>(t == 0 ? 255 - i : (t == 1 ? i : 0));
  };
  ASSERT_EQ(dual.Read(DropSizeTable(recipe)), RC_OK);
  EXPECT_EQ(dual.record.levelIds[0][0], 50);
  EXPECT_EQ(dual.record.levelIds[0][127], 69);
  EXPECT_EQ(dual.record.levelIds[0][255], 90);
}

TEST(InkDropSizes, TwoByteSamplesWithALargeWeight) {
  // The weight multiplies both the sum and the divisor, so it cancels, whatever its sign.
  // Multiplied out, the first mix is 3284750 x 32767, about 1.08 x 10^11, which does not fit in 32
  // bits; the result must still be the plain quotient.
  for (const int16_t weight : {int16_t{32767}, int16_t{-2}}) {
    DualRecord dual;
    DropSizeRecipe recipe;
    recipe.kind = 3;
    recipe.shift = 4;
    recipe.weight = weight;
    recipe.sample = [](int e, int t) {
      // At entry 255 the shares are 14535 and 51000, so they fit in uint16_t and still add up to
      // 65535.
      return static_cast<uint16_t>(t == 0 ? 65535 - 200 * e : (t == 1 ? 200 * e : 0));
    };
    ASSERT_EQ(dual.Read(DropSizeTable(recipe)), RC_OK) << weight;
    // (50 x 65335 + 90 x 200) / 65535 = 3284750 / 65535 = 50.1.
    EXPECT_EQ(dual.record.levelIds[0][1], 50) << weight;
    // (50 x 14535 + 90 x 51000) / 65535 = 5316750 / 65535 = 81.1.
    EXPECT_EQ(dual.record.levelIds[0][255], 81) << weight;
  }
}

TEST(InkDropSizes, FailedChecksRefuseTheTable) {
  const Bytes valid = DropSizeTable({});
  Bytes badTag = valid;
  badTag[6] = 0xF8;
  // The cases depart from a readable table in the one respect they name; those on two-byte samples
  // also need kind 3. A weight of 0 and an entry whose shares are all 0 would each make the
  // divisor of the mix 0.
  const struct {
    const char* what;
    Bytes table;
  } cases[] = {
      {"tag", badTag},
      {"kind 1", DropSizeTable({.kind = 1})},
      {"two-byte samples of 8 bits", DropSizeTable({.kind = 3, .sampleBits = 8})},
      {"two-byte shift 5", DropSizeTable({.kind = 3, .shift = 5})},
      {"two drop sizes", DropSizeTable({.drops = 2})},
      {"300 entries", DropSizeTable({.entries = 300})},
      {"size field too small", DropSizeTable({.totalSizeDelta = -1})},
      {"weight 0", DropSizeTable({.weight = 0})},
      {"a level without drops",
       DropSizeTable(
           {.sample = [](int e, int t) { return static_cast<uint16_t>(e == 9 ? 0 : t + 1); }})},
  };
  for (const auto& c : cases) {
    DualRecord dual;
    EXPECT_EQ(dual.Read(c.table), RC_BAD_RESOURCE) << c.what;
  }
  DualRecord dual;
  EXPECT_EQ(dual.Read(valid), RC_OK);
  // Negative shifts pass for two-byte samples, while 5 is refused above and 4 is read in the test
  // before. The second read also shows that a record can be filled again.
  EXPECT_EQ(dual.Read(DropSizeTable({.kind = 3, .shift = -3})), RC_OK);
}

TEST(InkDropSizes, TheSizeFieldMustBeAtLeast32) {
  // Zero entries cannot be declared, so a size below 32 is set directly.
  Bytes table = DropSizeTable({});
  testing::PutLittleEndian32(table, 0, 31);
  DualRecord dual;
  EXPECT_EQ(dual.Read(table), RC_BAD_RESOURCE);
}

TEST(InkDropSizes, EveryCutOfATableIsRefused) {
  const Bytes table = DropSizeTable({});
  // The weight follows the entries; bytes after it are padding.
  const size_t weightEnd = 32 + 3 * 256 + 2;
  for (size_t size = 0; size < weightEnd; ++size) {
    DualRecord dual;
    const ExactBytes cut(table, size);
    EXPECT_EQ(ReadDropSizes(cut.View(), &dual.record), RC_BAD_RESOURCE) << size << " bytes";
  }
}

TEST(InkDropSizes, ScratchBlockFailuresGiveTheirCodes) {
  const Bytes table = DropSizeTable({});
  const struct {
    memtest::Op op;
    int32_t code;
  } cases[] = {
      {memtest::Op::Allocate, RC_ALLOC_FAILED},
      {memtest::Op::Lock, RC_LOCK_FAILED},
      {memtest::Op::Unlock, RC_UNLOCK_FAILED},
      {memtest::Op::Free, RC_FREE_FAILED},
  };
  for (const auto& c : cases) {
    const int64_t live = memtest::LiveBlocks();
    DualRecord dual;
    memtest::Reset();
    memtest::FailNth(c.op, 1);
    EXPECT_EQ(dual.Read(table), c.code);
    memtest::Reset();
    const bool release = c.op == memtest::Op::Unlock || c.op == memtest::Op::Free;
    // A block that could not be released stays with the record.
    EXPECT_EQ(dual.record.scratchHandle != 0, release);
    if (release) {
      EXPECT_EQ(ReleaseLocked(dual.record.scratchHandle), RC_OK);
    }
    // In the Lock case the handle is already 0 here, so ReadDropSizes itself must have freed the
    // block it had allocated before the lock failed.
    EXPECT_EQ(memtest::LiveBlocks(), live);
  }
}

}  // namespace
}  // namespace pzn
