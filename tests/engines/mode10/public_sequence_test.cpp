// The engine through the exported functions: creation, the four resources,
// bands and deletion.
#include <gtest/gtest.h>

#include "T_pzn73q.h"
#include "api/memory_testing.h"
#include "engines/mode10/band_fixture.h"
#include "support/fault_sweep.h"
#include "support/halftone_records.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

// Travels in the table's resource fields and comes back from HalftoneNew as the first resource to
// load.
constexpr int32_t kIdListNumber = 500;

// Caller-side parameters, table and resources for the exported calls. The table points into grid's
// data, so grid has to live as long as any instance made from it.
class Mode10Public : public ::testing::Test {
 protected:
  Mode10Public() : grid(UniformGrid(255)) {
    // The instance allows one dot more than this, so bands may end at 65.
    params = pzn::testing::FourInkParams().RowWidth(64);
    lut = pzn::testing::LutBuilder()
              .OutChannels(4)
              .Axis(0, levels)
              .Axis(1, levels)
              .Axis(2, levels)
              .Axis(3, {0})
              .Grid(grid.data.data(), 1)
              .Resources(kIdListNumber, kSplitTableNumber);
    std::vector<Split> entries = UniformSplit({0, 0, 0});
    // Every amount in the grid is 255 and this entry is all large dots, so each ink pixel prints
    // as 3 in all four planes.
    entries[255] = {0, 0, 255};
    splits = SplitTable(entries);
  }

  // Creation and the whole sequence, each resource handed in with its size;
  // the first failure is returned.
  int32_t Create(HalftoneInstance** instance) {
    const HalftoneLuts luts{&lut, nullptr};
    int32_t number = 0;
    int32_t rc = HalftoneNew(&params, &luts, 0, &number, instance);
    if (rc != RC_OK) return rc;
    EXPECT_EQ(number, kIdListNumber);
    // Each pair holds the number the engine should ask for next and the resource handed in to get
    // that answer. The ID list therefore stands beside the node list's number, and the split table
    // beside -1, the end of the sequence.
    const std::pair<int32_t, const Bytes*> sequence[] = {{kNodeListNumber, &ids},
                                                         {kSquareMatrixNumber, &nodes},
                                                         {kSplitTableNumber, &matrix},
                                                         {-1, &splits}};
    for (const auto& [expected, resource] : sequence) {
      rc = HalftoneSetResourceEx(*instance, resource->data(),
                                 static_cast<uint32_t>(resource->size()), &number);
      // The instance stays set when a step fails, so the caller still has to delete it.
      if (rc != RC_OK) return rc;
      EXPECT_EQ(number, expected);
    }
    return RC_OK;
  }

  HalftoneParams params{};
  CmLut lut{};
  std::vector<uint8_t> levels = EvenLevels();
  OldGrid grid;
  Bytes ids =
      IdList({kNodeListNumber, kSquareMatrixNumber, kWideMatrixNumber, 103, kTallMatrixNumber});
  Bytes nodes = NodeList(EvenLevels());
  Bytes matrix = RankMatrix(8, 8);
  Bytes splits;
};

TEST_F(Mode10Public, BandsOfACompletedInstance) {
  HalftoneInstance* instance = nullptr;
  ASSERT_EQ(Create(&instance), RC_OK);
  const Bytes pixels = PixelRow({kInk, kInk, kBlank, kInk, kInk, kInk});
  const uint8_t* inputs[4] = {pixels.data(), pixels.data(), nullptr, nullptr};
  OutputRows out;
  // 59 + 6 = 65 ends exactly at the limit. Bit offset 1 leaves the top two bits of the first byte
  // at 0.
  EXPECT_EQ(Halftone(instance, inputs, out.pointers, kPlaneStride, 1, 6, 59, 2, 0, 0, 0), RC_OK);
  // Dots after the first, at bitOffset 1: 3, 3, 0 | 3, 3, 3.
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < 4; ++plane) {
      // 00 11 11 00: the skipped place, two ink dots and the blank. The blank stays 0 although the
      // grid holds 255 at every node. The next byte is 11 11 11 00 = 0xFC.
      EXPECT_EQ(out.Byte(row, plane, 0), 0x3C) << row << " " << plane;
      EXPECT_EQ(out.Byte(row, plane, 1), 0xFC) << row << " " << plane;
    }
  }
  EXPECT_EQ(Halftone(instance, inputs, out.pointers, kPlaneStride, 0, 7, 59, 1, 2, 0, 0),
            RC_OUT_OF_RANGE)
      << "59 + 7 > 65";
  int32_t number = 0;
  // The sequence is complete, so a fifth resource is refused even though it is a valid split
  // table.
  EXPECT_EQ(HalftoneSetResource(instance, splits.data(), &number), RC_BAD_RESOURCE);
  EXPECT_EQ(HalftoneDelete(instance), RC_OK);
}

TEST_F(Mode10Public, FaultSweepOverCreationAndSequence) {
  const int64_t liveBefore = memtest::LiveBlocks();
  for (memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    const int32_t expected = op == memtest::Op::Allocate ? RC_ALLOC_FAILED : RC_LOCK_FAILED;
    const int64_t points = pzn::testing::SweepFaults(op, [&](bool faulted) {
      // Has to start as null, since that is how the code below tells a failed creation from a
      // failed step.
      HalftoneInstance* instance = nullptr;
      const int32_t rc = Create(&instance);
      EXPECT_EQ(rc, faulted ? expected : RC_OK);
      // A failed creation hands out no instance; a failed step leaves its
      // blocks to deletion.
      if (instance != nullptr) {
        EXPECT_EQ(HalftoneDelete(instance), RC_OK);
      }
      // Checked after every run, so a block lost at any single point of failure shows up in the
      // run that lost it.
      EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
    });
    // The record, the error rows, the grid, the matrix and the table group.
    EXPECT_EQ(points, 5);
  }
}

}  // namespace
}  // namespace pzn::mode10
