/*
 * Feeds hand-built chunked resources to ReadChunkedTable and checks what arrives in the table and
 * the instance, then tests the smaller readers ReadOptionalTable and CheckGammaResource. A
 * resource is a directory of tagged chunks: clut brings the grid, mdbg or cdbg the duty
 * percentages, egry the curve set, and mlut a black curve that rewrites the gray nodes of the
 * grid. ReadChunkedTable needs a clut chunk and can do without the others. Tests set params before
 * they call Read, because the reader's treatment of the black curve depends on it.
 */
#include <gtest/gtest.h>

#include "api/memory.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/interpolate.h"
#include "cm/table_reader_fixture.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::ChunkedResource;
using testing::ClutChunk;
using testing::ClutRecipe;

class ChunkedTableTest : public testing::TableReaderTest {
 protected:
  // Fresh runs first, so one test can read several resources in turn without traces of the one
  // before. 45 and 46 are arbitrary but distinct, so the first test can tell which instance field
  // reached which table field.
  int32_t Read(const Bytes& resource) {
    Fresh();
    instance->halftoneFinal = 45;
    instance->halftoneExtra = 46;
    return ReadCopy(ReadChunkedTable, resource);
  }
};

TEST_F(ChunkedTableTest, ClutFieldsInkCodesAndBlackChannel) {
  ClutRecipe clut;
  clut.tableKind = 2;
  clut.inkCodes = {0, 7, 0, 3};
  // Three different node counts make a mix-up of axes visible. The empty dncn and zzzz chunks
  // around clut must not disturb the read.
  clut.axes = {testing::EvenNodes(2), testing::EvenNodes(3), testing::EvenNodes(4)};
  ASSERT_EQ(Read(ChunkedResource({{"dncn", {}}, ClutChunk(clut), {"zzzz", {}}})), RC_OK);
  EXPECT_EQ(Lut().profileId, 1000);
  EXPECT_EQ(Lut().halftoneResource, 321);
  EXPECT_EQ(Lut().halftoneFinalResource, 45);
  EXPECT_EQ(Lut().halftoneExtra, 46);
  // Kind 2 in the chunk is stored as 1 in the table.
  EXPECT_EQ(Lut().tableKind, 1u);
  EXPECT_EQ(Lut().outChannels, 4u);
  EXPECT_EQ(Lut().gridPoints[0], 2);
  EXPECT_EQ(Lut().gridPoints[1], 3);
  EXPECT_EQ(Lut().gridPoints[2], 4);
  // A three-input table gets a fourth count of 1.
  EXPECT_EQ(Lut().gridPoints[3], 1);
  // Four even nodes lie at 0, 85, 170 and 255.
  EXPECT_EQ(Lut().gridNodes[2][1], 85);
  // The four ink codes come first; slots without a channel hold 255.
  const uint8_t codes[16] = {0,   7,   0,   3,   255, 255, 255, 255,
                             255, 255, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(Lut().channelCodes, codes, 16), 0);
  EXPECT_EQ(instance->blackIndex, 2) << "the last channel with ink code 0";
  EXPECT_EQ(Lut().auxBlockHandle, 0u);
  EXPECT_EQ(Lut().curveSet, nullptr) << "no egry chunk: the CurveSet is dropped";
  // Node (1, 2, 3): levels 255, 255, 255; channel 1 adds 16 and wraps.
  const uint8_t* last = Lut().gridData + (2 * 3 * 4 - 1) * 4;
  // The last of the 24 nodes starts at byte 23 * 4 = 92. Its channel 1 is 255 + 16 = 271, which
  // wraps to 15.
  EXPECT_EQ(last[1], static_cast<uint8_t>(255 + 16));
}

TEST_F(ChunkedTableTest, LaterClutChunksOverwriteButKeepAnEarlierBlackChannel) {
  ClutRecipe first;
  // Eight channels here against four in the second chunk, with code 0 at channel 1, an index that
  // both grids have.
  first.inkCodes = {1, 0, 2, 3, 4, 5, 6, 7};
  ClutRecipe second;
  second.inkCodes = {1, 2, 3, 4};
  second.axes[0] = testing::EvenNodes(2);
  ASSERT_EQ(Read(ChunkedResource({ClutChunk(first), ClutChunk(second)})), RC_OK);
  EXPECT_EQ(Lut().outChannels, 4u);
  EXPECT_EQ(Lut().gridPoints[0], 2);
  EXPECT_EQ(instance->blackIndex, 1) << "the second chunk has no code 0";
  // A black channel the kept grid does not have is refused.
  first.inkCodes = {1, 1, 1, 1, 1, 1, 0, 1};
  // Code 0 now sits at channel 6. The second chunk has no code 0 to replace that index and leaves
  // a grid of only 4 channels, so 6 is out of range.
  EXPECT_EQ(Read(ChunkedResource({ClutChunk(first), ClutChunk(second)})), RC_BAD_RESOURCE);
}

TEST_F(ChunkedTableTest, DutyPercentagesAreLittleEndian) {
  Bytes duty = {0, 0, 0, 0, 0x00, 0x64, 0x50, 0x00};
  ASSERT_EQ(Read(ChunkedResource({{"cdbg", duty}, ClutChunk({})})), RC_OK);
  // Bytes 0x00, 0x64 read as 0x6400 = 25600. Big-endian order, which the standard table uses for
  // its duties, would give 100.
  EXPECT_EQ(Lut().dutyAt0, 25600);
  EXPECT_EQ(Lut().dutyAt255, 80);
  // A later chunk overwrites the earlier one.
  ASSERT_EQ(Read(ChunkedResource({{"cdbg", duty}, testing::DutyChunk(-5, 7), ClutChunk({})})),
            RC_OK);
  EXPECT_EQ(Lut().dutyAt0, -5);
  EXPECT_EQ(Lut().dutyAt255, 7);
}

TEST_F(ChunkedTableTest, EgryFillsTheCurveSet) {
  testing::EgryRecipe egry;
  ASSERT_EQ(Read(ChunkedResource({ClutChunk({}), testing::EgryChunk(egry)})), RC_OK);
  const CurveSet* curves = Lut().curveSet;
  ASSERT_NE(curves, nullptr);
  EXPECT_EQ(curves->valueBits, 12);
  EXPECT_EQ(curves->entries, 3);
  EXPECT_EQ(curves->channels, 2);
  EXPECT_EQ(curves->chunkValue, 0x1234);
  EXPECT_EQ(curves->entryLevels[1], 128);
  EXPECT_EQ(curves->entryLevels[2], 255);
  ASSERT_NE(curves->values, nullptr);
  // 3 entries times 2 channels give 6 values, kept in the order of the chunk.
  for (int v = 0; v < 6; ++v) EXPECT_EQ(curves->values[v], egry.values[v]) << v;
}

TEST_F(ChunkedTableTest, BlackCurveRebuildsTheGrayAxis) {
  params.inputFormat = 0;
  params.method = 1;
  Bytes curve = {0, 100, 255};
  struct Case {
    uint8_t tableKind;
    int32_t method;
    uint8_t black[3];
  };
  // dutyAt0 120, dutyAt255 80 as in the standard format; here kinds 5 and 6
  // are corrected too.
  const Case cases[] = {
      {3, 1, {0, 106, 63}}, {6, 1, {0, 106, 63}}, {5, 0, {0, 100, 255}}, {1, 1, {0, 100, 255}}};
  // The first two cases correct the curve by the duties. The last two keep it as 0, 100, 255: kind
  // 5 is read with method 0 here, and kind 1 stays uncorrected even with method 1.
  for (const Case& c : cases) {
    params.method = c.method;
    ClutRecipe clut;
    clut.tableKind = c.tableKind;
    ASSERT_EQ(Read(ChunkedResource(
                  {testing::DutyChunk(120, 80), ClutChunk(clut), testing::BlackCurveChunk(curve)})),
              RC_OK);
    for (int j = 0; j < 3; ++j) {
      // Gray node (j, j, j) of a grid with 3 nodes per axis and 4 channels; for j = 1 it is node
      // 13, at byte 52. The default ink codes put black in channel 3, and the rebuild clears the
      // other three channels.
      const uint8_t* node = Lut().gridData + ((j * 3 + j) * 3 + j) * 4;
      EXPECT_EQ(node[3], c.black[j]) << int(c.tableKind) << " node " << j;
      EXPECT_EQ(node[0] + node[1] + node[2], 0);
    }
  }
  // Without an mlut chunk nothing is rebuilt.
  ASSERT_EQ(Read(ChunkedResource({ClutChunk({})})), RC_OK);
  EXPECT_NE(Lut().gridData[(4 * 3 + 4) * 4 + 0], 0);
}

TEST_F(ChunkedTableTest, DiagonalRebuildTouchesOnlyNodesThatExist) {
  params.inputFormat = 0;
  ClutRecipe clut;
  // The first axis has more nodes than the others, so the diagonal ends at the shorter ones. An
  // index worked out for (2, 2, 2) would be (2 * 2 + 2) * 2 + 2 = 14, past the 12 nodes of the
  // grid, so curve entry 6 has to stay unused.
  clut.axes = {testing::EvenNodes(3), testing::EvenNodes(2), testing::EvenNodes(2)};
  // A constant that is neither 0 nor a curve value shows which nodes were rewritten.
  clut.fill = [](const uint8_t*, int) -> uint8_t { return 77; };
  ASSERT_EQ(Read(ChunkedResource({ClutChunk(clut), testing::BlackCurveChunk({4, 5, 6})})), RC_OK);
  // Nodes (0, 0, 0) and (1, 1, 1) exist; (2, 2, 2) does not.
  const uint8_t* grid = Lut().gridData;
  const uint8_t node0[4] = {0, 0, 0, 4};
  const uint8_t node1[4] = {0, 0, 0, 5};
  EXPECT_EQ(std::memcmp(grid, node0, 4), 0);
  EXPECT_EQ(std::memcmp(grid + ((1 * 2 + 1) * 2 + 1) * 4, node1, 4), 0);
  // Nodes 0 and 7 are the two on the diagonal; the other ten must keep their fill.
  for (int node = 0; node < 12; ++node) {
    if (node == 0 || node == 7) continue;
    EXPECT_EQ(grid[node * 4 + 3], 77) << node;
  }
}

TEST_F(ChunkedTableTest, FourInputTable) {
  params.inputFormat = 0;
  ClutRecipe clut;
  clut.fourInput = true;
  // Code 0 comes first, so black is channel 0 here and not the last channel as in the three-input
  // tests.
  clut.inkCodes = {0, 1, 2};
  clut.axes = {testing::EvenNodes(2), testing::EvenNodes(2), testing::EvenNodes(3),
               testing::EvenNodes(3)};
  clut.fill = [](const uint8_t*, int) -> uint8_t { return 77; };
  ASSERT_EQ(Read(ChunkedResource({ClutChunk(clut), testing::BlackCurveChunk({4, 5, 6}, 0)})),
            RC_OK);
  EXPECT_EQ(Lut().gridPoints[3], 3);
  EXPECT_EQ(Lut().gridNodes[3][1], 127);
  EXPECT_EQ(instance->blackIndex, 0);
  // Nodes (0, 0, 0, l) take black curve entry l in channel 0.
  for (int l = 0; l < 3; ++l) {
    // The fourth input runs fastest, so these are the first three nodes of the grid, 3 bytes each.
    const uint8_t* node = Lut().gridData + l * 3;
    EXPECT_EQ(node[0], 4 + l);
    EXPECT_EQ(node[1], 0);
    EXPECT_EQ(node[2], 0);
  }
  // Node 3 is (0, 0, 1, 0), the first one off the rebuilt run.
  EXPECT_EQ(Lut().gridData[3 * 3], 77);
  // Inputs 3 and 4 share one node list, so their counts must agree.
  clut.axes[3] = testing::EvenNodes(2);
  EXPECT_EQ(Read(ChunkedResource({ClutChunk(clut)})), RC_BAD_RESOURCE);
}

TEST_F(ChunkedTableTest, FourInputNodesAddressedByTheirOwnCounts) {
  ClutRecipe clut;
  clut.fourInput = true;
  clut.inkCodes = {0};
  // Only the second axis has three nodes, so a step taken with another axis's count lands on a
  // wrong node.
  clut.axes = {testing::EvenNodes(2), testing::EvenNodes(3), testing::EvenNodes(2),
               testing::EvenNodes(2)};
  // Each node holds its own indices: i + 2j + 8k + 16l.
  clut.fill = [](const uint8_t* levels, int) -> uint8_t {
    // The middle one of three even nodes is 127, since 255 / 2 is rounded down.
    const int j = levels[1] == 0 ? 0 : levels[1] == 127 ? 1 : 2;
    return static_cast<uint8_t>(levels[0] / 255 + 2 * j + 8 * (levels[2] / 255) +
                                16 * (levels[3] / 255));
  };
  ASSERT_EQ(Read(ChunkedResource({ClutChunk(clut)})), RC_OK);
  const struct {
    uint8_t a, b, c, d;
    uint8_t value;
  } nodes[] = {{255, 127, 0, 255, 1 + 2 + 16}, {0, 255, 255, 0, 4 + 8}, {255, 255, 255, 255, 29}};
  // Each input lies exactly on a node, so the interpolation must return that node's byte
  // unchanged. No two nodes share a value: (255, 127, 0, 255) is i = 1, j = 1, k = 0, l = 1 and
  // gives 1 + 2 + 16 = 19.
  for (const auto& n : nodes) {
    uint8_t out[1];
    ASSERT_EQ(Interpolate4(Lut(), n.a, n.b, n.c, n.d, out), RC_OK);
    EXPECT_EQ(out[0], n.value) << int(n.a) << " " << int(n.b) << " " << int(n.c) << " " << int(n.d);
  }
}

TEST_F(ChunkedTableTest, RefusedResources) {
  EXPECT_EQ(Read(ChunkedResource({})), RC_BAD_RESOURCE) << "no clut chunk: no grid";
  EXPECT_EQ(Read(ChunkedResource({testing::DutyChunk(1, 2)})), RC_BAD_RESOURCE);
  ClutRecipe badList;
  // A repeated position would make a cell of width 0.
  badList.axes[1] = {0, 128, 128};
  EXPECT_EQ(Read(ChunkedResource({ClutChunk(badList)})), RC_BAD_RESOURCE);
  ClutRecipe wide;
  wide.inkCodes.assign(17, 1);
  EXPECT_EQ(Read(ChunkedResource({ClutChunk(wide)})), RC_BAD_RESOURCE) << "at most 16 channels";
  ClutRecipe none;
  none.inkCodes.clear();
  EXPECT_EQ(Read(ChunkedResource({ClutChunk(none)})), RC_BAD_RESOURCE);
}

TEST_F(ChunkedTableTest, EveryShorterSizeIsRefused) {
  params.inputFormat = 0;
  const Bytes resource =
      ChunkedResource({testing::DutyChunk(100, 90), ClutChunk({}), testing::EgryChunk({}),
                       testing::BlackCurveChunk({1, 2, 3})});
  ASSERT_EQ(Read(resource), RC_OK);
  // The black curve is the last chunk and its last byte is needed, so even a cut of one byte is
  // refused. In the longest cuts the clut chunk is still whole, yet a failed read must not leave
  // its grid behind.
  for (size_t size = 0; size < resource.size(); ++size) {
    EXPECT_EQ(Read(Bytes(resource.begin(), resource.begin() + size)), RC_BAD_RESOURCE) << size;
    EXPECT_EQ(Lut().gridData, nullptr);
  }
}

TEST(OptionalTables, NeedAClutChunk) {
  // Three inputs, two channels, kind 0 and node counts 2, 1, 1; then ink codes 8 and 9, the node
  // lists {0, 255}, {0} and {0}, and the grid of 2 * 1 * 1 * 2 = 4 bytes from byte 16.
  Bytes clut = {0, 0, 0, 0, 3, 2, 0, 2, 1, 1, 8, 9, 0, 255, 0, 0, 11, 12, 13, 14};
  const Bytes table = ChunkedResource({{"gama", {}}, {"clut", clut}});
  ExtraTable extra{};
  ASSERT_EQ(ReadOptionalTable(ResourceView::Bounded(table.data(), table.size()), &extra), RC_OK);
  EXPECT_EQ(extra.channels, 2);
  EXPECT_EQ(extra.nodeCounts[0], 2);
  EXPECT_EQ(extra.nodeCounts[1], 1);
  ASSERT_NE(extra.data, nullptr);
  EXPECT_EQ(std::memcmp(extra.data, clut.data() + 16, 4), 0);
  // The reader hands over a locked block, which the caller has to release.
  EXPECT_EQ(ReleaseLocked(extra.dataHandle), RC_OK);

  const Bytes noClut = ChunkedResource({{"gama", {}}});
  ExtraTable empty{};
  EXPECT_EQ(ReadOptionalTable(ResourceView::Bounded(noClut.data(), noClut.size()), &empty),
            RC_BAD_RESOURCE);
  EXPECT_EQ(empty.dataHandle, 0u);
  for (size_t size = 0; size < table.size(); ++size) {
    EXPECT_EQ(ReadOptionalTable(ResourceView::Bounded(table.data(), size), &empty), RC_BAD_RESOURCE)
        << size;
  }
}

TEST(OptionalTables, GammaNeedsClutAndGama) {
  // The check asks for both tags, whatever their order. Empty bodies and an unknown tag between
  // them do no harm.
  const struct {
    std::vector<testing::Chunk> chunks;
    int32_t result;
  } cases[] = {
      {{{"gama", {}}}, RC_BAD_RESOURCE},
      {{{"clut", {}}}, RC_BAD_RESOURCE},
      {{}, RC_BAD_RESOURCE},
      {{{"gama", {}}, {"xxxx", {}}, {"clut", {}}}, RC_OK},
  };
  for (const auto& c : cases) {
    const Bytes resource = ChunkedResource(c.chunks);
    EXPECT_EQ(CheckGammaResource(ResourceView::Bounded(resource.data(), resource.size())),
              c.result);
  }
  const Bytes gamma = ChunkedResource({{"gama", {}}, {"clut", {}}});
  // With empty bodies the resource is just its directory, 24 + 2 * 8 = 40 bytes, so one byte less
  // cuts into the second entry.
  EXPECT_EQ(CheckGammaResource(ResourceView::Bounded(gamma.data(), gamma.size() - 1)),
            RC_BAD_RESOURCE);
}

}  // namespace
}  // namespace pzn
