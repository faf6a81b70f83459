/*
 * Builds standard colour-table resources in memory, runs ReadStandardTable on them and checks what
 * lands in the instance and its CmLut. A test sets settings and params, shapes a recipe, turns it
 * into bytes and sometimes patches single bytes, then calls Read, which makes a fresh instance for
 * the run. Results are looked up through Lut() and Node(). Besides the plain copy of header and
 * grid, the tests cover the gray axis that the reader rebuilds, its duty correction and the
 * refusal of malformed resources.
 */
#include <gtest/gtest.h>

#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/table_reader_fixture.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::StandardTable;
using testing::StandardTableRecipe;

class StandardTableTest : public testing::TableReaderTest {
 protected:
  // Settings and params must be in place before this call, since Fresh() hands them to CmNew. The
  // previous instance is deleted first, so pointers taken from Lut() or Node() must not be kept
  // across a second Read.
  int32_t Read(const Bytes& resource) {
    Fresh();
    return ReadCopy(ReadStandardTable, resource);
  }
  // Takes the first axis count for all three axes, so it suits three-input tables only. With n = 3
  // and 4 channels, node (2, 1, 0) is number (2 * 3 + 1) * 3 + 0 = 21 and starts at byte 84.
  const uint8_t* Node(int i, int j, int k) const {
    const int n = Lut().gridPoints[0];
    return Lut().gridData + ((i * n + j) * n + k) * Lut().outChannels;
  }
};

TEST_F(StandardTableTest, HeaderFieldsAndGrid) {
  StandardTableRecipe recipe;
  recipe.dutyAt0 = 120;
  recipe.dutyAt255 = -80;
  recipe.aux = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  const Bytes resource = StandardTable(recipe);
  ASSERT_EQ(Read(resource), RC_OK);
  EXPECT_EQ(Lut().profileId, 1000);
  EXPECT_EQ(Lut().halftoneResource, 321);
  EXPECT_EQ(Lut().tableKind, 3u);
  EXPECT_EQ(Lut().dutyAt0, 120);
  EXPECT_EQ(Lut().dutyAt255, -80);
  EXPECT_EQ(Lut().headerWords[0], 1);
  EXPECT_EQ(Lut().headerWords[1], -2);
  EXPECT_EQ(Lut().headerWords[3], -4);
  EXPECT_EQ(Lut().outChannels, 4u);
  EXPECT_EQ(Lut().gridPoints[0], 3);
  EXPECT_EQ(Lut().gridPoints[2], 3);
  EXPECT_EQ(Lut().gridPoints[3], 1);
  EXPECT_EQ(Lut().gridNodes[1][1], 127);
  EXPECT_EQ(Lut().gridNodes[2][2], 255);
  EXPECT_EQ(Lut().gridNodes[3][1], 0) << "a three-input table has no axis-4 list";
  EXPECT_EQ(instance->blackIndex, 3);
  EXPECT_EQ(instance->tableFormat, 0x11);
  EXPECT_EQ(Lut().keepTableGray, 1);
  // Node (2, 1, 0): levels 255, 127, 0, mean 127; channel 2 adds 32.
  EXPECT_EQ(Node(2, 1, 0)[2], 127 + 32);
  // Three lists of three nodes fill bytes 76 to 84, so the grid begins at 85 and holds 27 nodes of
  // 4 bytes. It matches byte for byte because keepTableGray is 1 here and no node is rebuilt.
  EXPECT_EQ(std::memcmp(Lut().gridData, resource.data() + 85, 27 * 4), 0);
  ASSERT_NE(Lut().auxBlock, nullptr);
  EXPECT_EQ(std::memcmp(Lut().auxBlock, recipe.aux.data(), recipe.aux.size()), 0);
  EXPECT_EQ(Lut().curveSet, nullptr) << "a standard table drops the CurveSet";
  EXPECT_EQ(Lut().curveSetHandle, 0u);
}

// The halftone side reads 20 header bytes of the auxiliary block, so a
// shorter block is refused before anything is allocated.
TEST_F(StandardTableTest, AnAuxiliaryBlockShorterThanItsHeaderIsRefused) {
  struct Case {
    size_t length;
    int32_t expected;
  };
  const Case cases[] = {{1, RC_BAD_RESOURCE},  {4, RC_BAD_RESOURCE}, {12, RC_BAD_RESOURCE},
                        {19, RC_BAD_RESOURCE}, {20, RC_OK},          {64, RC_OK}};
  for (const Case& c : cases) {
    StandardTableRecipe recipe;
    recipe.aux = Bytes(c.length, 7);
    EXPECT_EQ(Read(StandardTable(recipe)), c.expected) << c.length;
    if (c.expected == RC_OK) {
      EXPECT_NE(Lut().auxBlockHandle, 0u) << c.length;
    } else {
      EXPECT_EQ(Lut().auxBlock, nullptr) << c.length;
      EXPECT_EQ(Lut().auxBlockHandle, 0u) << c.length;
    }
  }
}

TEST_F(StandardTableTest, KindTwoIsStoredAsOneAndDutyBytesAreBigEndian) {
  StandardTableRecipe recipe;
  recipe.tableKind = 2;
  Bytes resource = StandardTable(recipe);
  // Bytes 48 and 49 hold dutyAt0 with the high byte first, so 0x00 0x64 reads as 100.
  resource[48] = 0x00;
  resource[49] = 0x64;
  ASSERT_EQ(Read(resource), RC_OK);
  EXPECT_EQ(Lut().tableKind, 1u);
  EXPECT_EQ(Lut().dutyAt0, 100);
  EXPECT_EQ(Lut().auxBlockHandle, 0u);
}

TEST_F(StandardTableTest, KindFourCarriesBlackInChannelFive) {
  StandardTableRecipe recipe;
  recipe.tableKind = 4;
  recipe.outChannels = 7;
  ASSERT_EQ(Read(StandardTable(recipe)), RC_OK);
  EXPECT_EQ(instance->blackIndex, 5);
  // Five channels are numbered 0 to 4, so black index 5 would point past the end of each node.
  recipe.outChannels = 5;
  EXPECT_EQ(Read(StandardTable(recipe)), RC_BAD_RESOURCE) << "channel 5 must exist";
}

TEST_F(StandardTableTest, WhenTheGrayAxisIsRebuilt) {
  struct Case {
    int32_t colourVariant;
    int32_t inputFormat;
    int32_t grayRule;
    uint8_t tableKind;
    bool rebuilt;
  };
  // Two conditions must hold together: keepTableGray is 0 and the kind is one that gets a rebuild.
  // Kinds 0 and 7 keep their grid although keepTableGray is 0 in their rows.
  const Case cases[] = {{0, 0, 0, 3, true},  {1, 0, 0, 3, false}, {0, 1, 50, 3, true},
                        {0, 1, 0, 3, false}, {0, 0, 0, 2, true},  {0, 0, 0, 6, true},
                        {0, 0, 0, 0, false}, {0, 0, 0, 7, false}, {1, 1, 50, 5, false}};
  StandardTableRecipe recipe;
  recipe.blackCurve = {11, 22, 33};
  for (const Case& c : cases) {
    settings.colourVariant = c.colourVariant;
    settings.grayRule = c.grayRule;
    params.inputFormat = c.inputFormat;
    // Method 0 leaves out the duty correction, so a rebuilt node holds the curve value itself.
    params.method = 0;
    recipe.tableKind = c.tableKind;
    ASSERT_EQ(Read(StandardTable(recipe)), RC_OK);
    EXPECT_EQ(Lut().keepTableGray,
              c.colourVariant == 1 || (c.inputFormat != 0 && c.grayRule != 50));
    // The middle node of a rebuilt axis takes blackCurve[1] = 22 as black and 0 in the other
    // channels.
    const uint8_t want[4] = {0, 0, 0, 22};
    EXPECT_EQ(std::memcmp(Node(1, 1, 1), want, 4) == 0, c.rebuilt)
        << c.colourVariant << " " << c.inputFormat << " " << c.grayRule << " " << int(c.tableKind);
  }
}

TEST_F(StandardTableTest, GrayRebuildWithDutyCorrection) {
  // dutyAt0 120, dutyAt255 80: E = 0 -> 0, E = 100 -> 106 (F = 24168,
  // G = 241), E = 255 -> 319, stored as the byte 63.
  params.inputFormat = 0;
  StandardTableRecipe recipe;
  recipe.dutyAt0 = 120;
  recipe.dutyAt255 = 80;
  recipe.blackCurve = {0, 100, 255};
  struct Case {
    uint8_t tableKind;
    int32_t method;
    uint8_t black[3];
  };
  // In these rows only method 1 with kind 3 or 4 corrects the curve; the rest store it as given. A
  // result above 255 wraps instead of being clamped: 319 - 256 = 63.
  const Case cases[] = {{3, 1, {0, 106, 63}},
                        {4, 1, {0, 106, 63}},
                        {3, 0, {0, 100, 255}},
                        {1, 1, {0, 100, 255}},
                        {5, 1, {0, 100, 255}}};
  for (const Case& c : cases) {
    recipe.tableKind = c.tableKind;
    recipe.outChannels = 6;
    params.method = c.method;
    ASSERT_EQ(Read(StandardTable(recipe)), RC_OK);
    constexpr int kBlack = 5;  // the last of six channels, and kind 4's black
    // Gray lies on the diagonal, where all three inputs are equal. Black is written there and
    // channel 0 is cleared, while a node off the diagonal such as (1, 0, 0) must survive.
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(Node(j, j, j)[kBlack], c.black[j]) << int(c.tableKind) << " node " << j;
      EXPECT_EQ(Node(j, j, j)[0], 0);
    }
    EXPECT_NE(Node(1, 0, 0)[0], 0) << "other nodes keep their values";
  }
}

TEST_F(StandardTableTest, EqualDutiesLeaveBlackUnchanged) {
  params.inputFormat = 0;
  params.method = 1;
  StandardTableRecipe recipe;
  recipe.nodes = testing::EvenNodes(17);
  // The top value is 16 * 15 + 3 = 243, so all 17 entries fit a byte, and each value belongs to
  // one node only.
  for (int j = 0; j < 17; ++j) recipe.blackCurve.push_back(static_cast<uint8_t>(j * 15 + 3));
  ASSERT_EQ(Read(StandardTable(recipe)), RC_OK);
  for (int j = 0; j < 17; ++j) EXPECT_EQ(Node(j, j, j)[3], j * 15 + 3);
}

TEST_F(StandardTableTest, ZeroDutyRefusesTheCorrection) {
  params.inputFormat = 0;
  params.method = 1;
  StandardTableRecipe recipe;
  // With the correction switched on, two zero duties fail the whole read; there is no fallback to
  // the uncorrected curve.
  recipe.dutyAt0 = recipe.dutyAt255 = 0;
  EXPECT_EQ(Read(StandardTable(recipe)), RC_BAD_RESOURCE);
}

TEST_F(StandardTableTest, FourInputTableSharesItsLastListAndInvertsTheDutyCurve) {
  params.inputFormat = 0;
  StandardTableRecipe recipe;
  recipe.fourInput = true;
  recipe.dutyAt0 = 200;
  recipe.dutyAt255 = 100;
  recipe.outChannels = 3;
  const Bytes nodes = {0, 50, 200, 255};
  recipe.nodes = nodes;
  // Last channel of the nodes (0, 0, 0, l): 1, 2, 100, 200.
  recipe.fill = [](const uint8_t* levels, int channel) -> uint8_t {
    // The nines show both effects: on the axis (0, 0, 0, l) they must be overwritten, elsewhere
    // they must stay.
    if (channel != 2) return 9;
    if (levels[0] + levels[1] + levels[2] != 0) return 9;
    return levels[3] == 0 ? 1 : levels[3] == 50 ? 2 : levels[3] == 200 ? 100 : 200;
  };
  Bytes resource = StandardTable(recipe);
  // The axis-3 list is replaced by the further list.
  resource[77 + 8 + 1] = 99;
  ASSERT_EQ(Read(resource), RC_OK);
  EXPECT_EQ(Lut().gridPoints[3], 4);
  // Lists of four start at byte 77 here, so the patched byte turned the third list into 0, 99,
  // 200, 255. Finding 50 again proves that the fourth list was used for both axes.
  EXPECT_EQ(std::memcmp(Lut().gridNodes[2], nodes.data(), 4), 0);
  EXPECT_EQ(std::memcmp(Lut().gridNodes[3], nodes.data(), 4), 0);
  // The inverse duty table for 200 / 100: V[1] = 1, V[2] = 3, V[100] = 125,
  // V[200] = 207.
  const uint8_t want[4] = {1, 3, 125, 207};
  // The last axis varies fastest, so the nodes (0, 0, 0, l) are the first four of the grid, three
  // bytes apart.
  for (int l = 0; l < 4; ++l) {
    const uint8_t* node = Lut().gridData + l * 3;
    EXPECT_EQ(node[0], 0);
    EXPECT_EQ(node[1], 0);
    EXPECT_EQ(node[2], want[l]) << l;
  }
  EXPECT_EQ(Lut().gridData[4 * 3], 9) << "node (0, 0, 1, 0) is untouched";
}

TEST_F(StandardTableTest, UnusableGeometryIsRefused) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Offsets refer to the default table: axis counts from byte 72, the channel count at 75, the
  // lists from 76. Byte 80 is the middle of the second list, so a 0 there makes it 0, 0, 255.
  const Case cases[] = {
      {"list does not start at 0", 76, 1}, {"list does not end at 255", 78, 254},
      {"list does not rise", 80, 0},       {"axis counts differ", 73, 2},
      {"no output channel", 75, 0},        {"one node only", 72, 1},
  };
  for (const Case& c : cases) {
    Bytes resource = StandardTable({});
    resource[c.at] = c.value;
    EXPECT_EQ(Read(resource), RC_BAD_RESOURCE) << c.what;
  }
  StandardTableRecipe many;
  many.nodes = testing::EvenNodes(65);
  many.outChannels = 1;
  EXPECT_EQ(Read(StandardTable(many)), RC_BAD_RESOURCE) << "at most 64 nodes per axis";
}

TEST_F(StandardTableTest, EveryShorterSizeIsRefused) {
  for (const bool fourInput : {false, true}) {
    StandardTableRecipe recipe;
    recipe.fourInput = fourInput;
    recipe.aux = Bytes(20, 3);
    const Bytes resource = StandardTable(recipe);
    ASSERT_EQ(Read(resource), RC_OK);
    // Every proper prefix is tried, from empty to one byte short, so a cut in any part of the
    // resource must be noticed. The full-size read before the loop shows that only the length is
    // at fault.
    for (size_t size = 0; size < resource.size(); ++size) {
      EXPECT_EQ(Read(Bytes(resource.begin(), resource.begin() + size)), RC_BAD_RESOURCE) << size;
      EXPECT_EQ(Lut().gridData, nullptr);
    }
  }
}

}  // namespace
}  // namespace pzn
