/*
 * ReadBinaryReference takes reference numbers from a short byte resource and sets up the record
 * for single-mode correction. The first byte decides the layout: a small type byte precedes the
 * numbers, while a value from 30 to 70 is itself the first number. How many numbers are expected
 * follows from the table's output channels, and the printer numbers come from identification
 * record 0.
 */
#include "cm/ink_control/ink_reference_binary.h"

#include <gtest/gtest.h>

#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::BareInkControl;
using testing::Bytes;
using testing::ExactBytes;

void ExpectParams(const CorrectionParams& p, const CorrectionParams& expected) {
  EXPECT_EQ(p.idStep, expected.idStep);
  EXPECT_EQ(p.noCorrectionRange, expected.noCorrectionRange);
  EXPECT_EQ(p.lowestValue, expected.lowestValue);
  EXPECT_EQ(p.rankUpperLimit, expected.rankUpperLimit);
  EXPECT_EQ(p.rankLowerLimit, expected.rankLowerLimit);
}

TEST(InkReferenceBinary, FirstByteChoosesTheForm) {
  // The samples sit on the edges of the two accepted ranges, 0 to 9 and 30 to 70; 10, 29 and 71
  // lie just outside them.
  for (const int b : {0, 9, 30, 45, 70}) EXPECT_TRUE(IsBinaryReference(b)) << b;
  for (const int b : {10, 29, 71, int{'z'}, 255}) EXPECT_FALSE(IsBinaryReference(b)) << b;
}

TEST(InkReferenceBinary, TypeByteThenOneNumberPerChannel) {
  // Types 2 and 3 bring their own correction parameters, while 0, 1 and 9 share the set that a
  // resource without a type byte also gets.
  const struct {
    uint8_t type;
    CorrectionParams params;
  } cases[] = {
      {2, {1, 0, 32, 36, 0}}, {3, {1, 0, 25, 50, 0}}, {0, {2, 3, 30, 20, 0}},
      {1, {2, 3, 30, 20, 0}}, {9, {2, 3, 30, 20, 0}},
  };
  for (const auto& c : cases) {
    // The second record holds different numbers, so taking the wrong one would show in printerIds.
    BareInkControl bare({{61, 62, 63, 64}, {1, 2, 3, 4}});
    bare.lut.outChannels = 4;
    const Bytes resource = {c.type, 41, 42, 43, 44};
    ASSERT_EQ(
        ReadBinaryReference(ResourceView::Bounded(resource.data(), resource.size()), &bare.record),
        RC_OK);
    ExpectParams(bare.record.correction, c.params);
    EXPECT_EQ(bare.record.tableIds.count, 4);
    EXPECT_EQ(bare.record.tableIds.targets, 1);
    EXPECT_EQ(bare.record.tableIds.ids[0][0], 41);
    EXPECT_EQ(bare.record.tableIds.ids[0][3], 44);
    EXPECT_EQ(bare.record.printerIds.count, 4);
    EXPECT_EQ(bare.record.printerIds.targets, 1);
    EXPECT_EQ(bare.record.printerIds.ids[0][0], 61) << "identification record 0";
    EXPECT_EQ(bare.record.printerIds.ids[0][3], 64);
    EXPECT_EQ(bare.record.correctionMode, kSingleMode);
  }
}

TEST(InkReferenceBinary, ANumberFrom30To70IsTheFirstReference) {
  BareInkControl bare({{50, 50, 50}});
  bare.lut.outChannels = 3;
  // Three bytes for three channels leave no room for a type byte: 45 both selects the form and
  // serves as reference 0.
  const Bytes resource = {45, 46, 47};
  ASSERT_EQ(ReadBinaryReference(ResourceView::Bounded(resource.data(), 3), &bare.record), RC_OK);
  ExpectParams(bare.record.correction, {2, 3, 30, 20, 0});
  EXPECT_EQ(bare.record.tableIds.ids[0][0], 45);
  EXPECT_EQ(bare.record.tableIds.ids[0][2], 47);
}

TEST(InkReferenceBinary, EightChannelTablesCarrySevenNumbers) {
  BareInkControl bare({Bytes(7, 50)});
  bare.lut.outChannels = 8;
  // A type byte and seven numbers fill the eight bytes; an eighth number would lie past the end of
  // the view.
  const Bytes resource = {2, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(ReadBinaryReference(ResourceView::Bounded(resource.data(), 8), &bare.record), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 7);
  EXPECT_EQ(bare.record.tableIds.ids[0][6], 7);
}

TEST(InkReferenceBinary, AResourceShorterThanItsNumbersIsRefused) {
  const Bytes typed = {2, 41, 42, 43, 44};
  const Bytes typeless = {41, 42, 43, 44};
  for (const Bytes* resource : {&typed, &typeless}) {
    // Size 0 leaves not even the first byte to choose a form by. The typed form needs 1 + 4 bytes
    // and the typeless one 4, so the longest cut of each lacks just its last number.
    for (size_t size = 0; size < resource->size(); ++size) {
      BareInkControl bare({{50, 50, 50, 50}});
      bare.lut.outChannels = 4;
      const ExactBytes cut(*resource, size);
      EXPECT_EQ(ReadBinaryReference(cut.View(), &bare.record), RC_BAD_RESOURCE) << size;
    }
  }
}

TEST(InkReferenceBinary, MoreChannelsThanInksKeepTheirCount) {
  // 24 channels: the count stays 24 (and so differs from any caller's
  // count); only twenty numbers fit the record.
  BareInkControl bare({Bytes(20, 50)});
  bare.lut.outChannels = 24;
  // One type byte and 24 numbers: the resource has to cover the full channel count, even though
  // only twenty numbers are kept.
  Bytes resource(25, 50);
  resource[0] = 0;
  ASSERT_EQ(ReadBinaryReference(ResourceView::Bounded(resource.data(), 25), &bare.record), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 24);
}

}  // namespace
}  // namespace pzn
