/*
 * Drives whole resource sequences with ink correction and checks which resource numbers are asked
 * for, in what order, and what ends up in the colour grid. A test adjusts the fixture's settings,
 * index table or numbered store, then Run passes them to RunSequence, which records the requests
 * in asked. The common order is index table 0, colour table 1000, channel map 980, reference
 * numbers 990, the drop sizes in dual mode, the curves, and -1 for the end. Once a sequence has
 * ended, the instance must no longer hold an ink-control record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/memory_testing.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/ink_fixtures.h"
#include "cm/sequence_driver.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::IdRecords;
using testing::NumberedCurves;
using testing::RunSequence;
using testing::SequenceRun;
using testing::TextBytes;

// Equals colour table 1000 plus the inkTableOffset of 950 that SetUp writes into the index row.
constexpr int32_t kCurves = 1950;
constexpr int32_t kDropSizes = 1150;

// The bytes 0xFE 0xFF close the map; a map without them is refused in
// RefusedResourcesEndTheSequence. The tests use key 7 both here and in IdRecords.
Bytes ChannelMap(uint8_t key, const Bytes& channels) {
  Bytes map = {key};
  map.insert(map.end(), channels.begin(), channels.end());
  map.insert(map.end(), {0xFE, 0xFF});
  return map;
}

// The single mode entry must give two resolution values before its mode word, to fit the fixed
// header. id_row=3 allows the rows 1 to 3 that the dual entries name.
std::string IcData(const std::string& ids, int idStep, int upper, const std::string& entry) {
  return "zzzz<ic_data><version=\"10_00\"><id_row=3>" + ids +
         "<default_id_step=" + std::to_string(idStep) +
         "><default_id_lowest_value=30><default_rank_lower_limmt=0>"
         "<default_rank_upper_limmt=" +
         std::to_string(upper) + "><default_nc_range=0><mode> h_res v_res mode & " + entry +
         " & </mode></ic_data>";
}

class InkSequence : public ::testing::Test {
 protected:
  CmSettings settings = testing::DefaultSettings();
  HalftoneParams params = testing::DefaultParams();
  testing::IndexTableRecipe index;
  testing::InkOptions options;
  std::map<int32_t, Bytes> store;

  // The defaults lead to single mode with binary reference numbers: the printer's 60, 44, 90, 50
  // are compared with 50 for each ink, which follow the type byte 0.
  void SetUp() override {
    index.rows.front().inkTableOffset = 950;
    index.rows.front().halftoneFinal[0] = kDropSizes;
    options.ids = IdRecords(7, {{60, 44, 90, 50}});
    store[980] = ChannelMap(7, {0, 1, 2, 3});
    store[990] = {0, 50, 50, 50, 50};
    store[kCurves] = NumberedCurves(41);
    StoreTables(testing::StandardTable({}));
  }
  // The option list points at the current identification records.
  SequenceRun Run() {
    // Rebuilt for each run because tests replace the records or the scale after SetUp.
    settings.options = options.List();
    return RunSequence(settings, params, store);
  }
  // The index text is made here and not in Run, so a test that changes index must call this again
  // or the old text stays in the store.
  void StoreTables(const Bytes& colourTable) {
    store[0] = TextBytes(testing::IndexTableText(index));
    store[1000] = colourTable;
  }
  // The grid the same colour table gives without identification records.
  Bytes PlainGrid() {
    // A copy, so that dropping the options does not affect the test's own run. It also drops the
    // output scale.
    CmSettings plain = settings;
    plain.options = nullptr;
    SequenceRun run = RunSequence(plain, params, store);
    EXPECT_EQ(run.result, RC_OK);
    const CmLut& lut = *CmGetLut(run.instance);
    // Copied before CmDelete, since the grid is reached through the instance.
    const Bytes grid(lut.gridData, lut.gridData + GridSize(lut));
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
    return grid;
  }
  static size_t GridSize(const CmLut& lut) {
    return static_cast<size_t>(lut.gridPoints[0]) * lut.gridPoints[1] * lut.gridPoints[2] *
           lut.gridPoints[3] * lut.outChannels;
  }
  // Runs the sequence and checks every grid byte against expected(byte
  // without correction, channel).
  void ExpectGrid(const std::vector<int32_t>& asked,
                  const std::function<int(int plain, int channel)>& expected) {
    const Bytes plain = PlainGrid();
    SequenceRun run = Run();
    ASSERT_EQ(run.result, RC_OK);
    EXPECT_EQ(run.asked, asked);
    // The record has to be gone as soon as the curves are applied, before CmDelete.
    EXPECT_EQ(run.instance->inkControl, nullptr);
    const CmLut& lut = *CmGetLut(run.instance);
    ASSERT_EQ(GridSize(lut), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      // The output channels of a node lie side by side, so with four channels byte 5 belongs to
      // channel 1.
      const int channel = static_cast<int>(i % lut.outChannels);
      ASSERT_EQ(lut.gridData[i], expected(plain[i], channel)) << "byte " << i;
    }
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
  }
};

TEST_F(InkSequence, SingleModeFromBinaryReferenceNumbers) {
  // Type 0: idStep 2, lowest value 30, ranks 0 to 20. Differences 10, -6,
  // 40 and 0 choose curves 15, 7, 20 (limited) and 10.
  const int curves[4] = {15, 7, 20, 10};
  ExpectGrid({0, 1000, 980, 990, kCurves, -1}, [&](int, int k) { return curves[k]; });
}

// Reversing the map reverses the result of SingleModeFromBinaryReferenceNumbers: 15, 7, 20, 10
// becomes 10, 20, 7, 15.
TEST_F(InkSequence, TheChannelMapRoutesTheCurves) {
  store[980] = ChannelMap(7, {3, 2, 1, 0});
  const int curves[4] = {10, 20, 7, 15};
  ExpectGrid({0, 1000, 980, 990, kCurves, -1}, [&](int, int k) { return curves[k]; });
}

TEST_F(InkSequence, SingleModeFromTextWithTheAddOperation) {
  // "a" turns the printer's 60, 60, 60, 60 into 51 each (d = -9); with
  // idStep 1 the curve is the difference plus 20: 21 instead of 30.
  options.ids = IdRecords(7, {{60, 60, 60, 60}});
  // With reference 50, "n" keeps 60 for a difference of 10 and curve 30, while "a" gives 51, a
  // difference of 1 and curve 21. The upper rank is 40 here because the limit of 20 would make
  // both curves 20.
  for (const auto& [operation, curve] : {std::pair{"a", 21}, std::pair{"n", 30}}) {
    store[990] = TextBytes(
        IcData("<id=0:50-50-50-50>", 1, 40, std::string("* * single ") + operation + " 1"));
    // The init capture is needed because a structured binding cannot be captured by name before
    // C++20.
    ExpectGrid({0, 1000, 980, 990, kCurves, -1}, [curve = curve](int, int) { return curve; });
  }
}

TEST_F(InkSequence, DualModeMixesThePrinterNumbersByDropSize) {
  // Dual mode needs the drop-size table, named by a chunked colour table.
  StoreTables(testing::ChunkedResource({testing::ClutChunk({}), testing::DutyChunk(100, 100)}));
  options.ids = IdRecords(7, {{50, 50, 50, 50}, {90, 90, 90, 90}, {10, 10, 10, 10}});
  store[990] = TextBytes(
      IcData("<id=0:50-50-50-50><id=1:0-0-0-0><id=2:9-9-9-9>", 2, 40, "* * dual n 1 n 2 n 3"));
  // Level 0 gives curve 10, level 128 gives (20 + 20) / 2 = 20 and level 255 gives (40 + 20) / 2 =
  // 30, all below the upper rank of 40.
  store[kDropSizes] = testing::DropSizeTable({});
  // Level i mixes 50 (share 255 - i) and 90 (share i): 50 + 40 i / 255,
  // truncated; reference 50 from id row 0. Curve (40 i / 255 + 20) / 2.
  ExpectGrid({0, 1000, 980, 990, kDropSizes, kCurves, -1},
             [](int v, int) { return (40 * v / 255 + 20) / 2; });
}

// The two runs differ only in the last argument of RunSequence. The entry uses three different
// operations, n, a and m, so that each takes part in the comparison.
TEST_F(InkSequence, PlainCallsGiveTheSameTableAsBoundedOnes) {
  StoreTables(testing::ChunkedResource({testing::ClutChunk({}), testing::DutyChunk(100, 100)}));
  options.ids = IdRecords(7, {{50, 60, 70, 80}, {90, 90, 90, 90}, {10, 10, 10, 10}});
  store[990] = TextBytes(
      IcData("<id=0:50-50-50-50><id=1:0-0-0-0><id=2:9-9-9-9>", 2, 40, "* * dual n 1 a 2 m 3"));
  store[kDropSizes] = testing::DropSizeTable({});
  settings.options = options.List();
  SequenceRun bounded = RunSequence(settings, params, store, true);
  SequenceRun plain = RunSequence(settings, params, store, false);
  ASSERT_EQ(bounded.result, RC_OK);
  ASSERT_EQ(plain.result, RC_OK);
  EXPECT_EQ(bounded.asked, plain.asked);
  const CmLut& a = *CmGetLut(bounded.instance);
  const CmLut& b = *CmGetLut(plain.instance);
  ASSERT_EQ(GridSize(a), GridSize(b));
  EXPECT_EQ(Bytes(a.gridData, a.gridData + GridSize(a)),
            Bytes(b.gridData, b.gridData + GridSize(b)));
  EXPECT_EQ(CmDelete(bounded.instance), RC_OK);
  EXPECT_EQ(CmDelete(plain.instance), RC_OK);
}

// Since the curves ignore their input, only the scaling after the correction shows in the bytes:
// 15 becomes 7.5 and rounds to 8.
TEST_F(InkSequence, OutputScaleIsAppliedBeforeAndAfterTheCorrection) {
  options.scale = 512;
  // Curves 15, 7, 20, 10 halved (rounding half up) by the second scale.
  const int curves[4] = {8, 4, 10, 5};
  ExpectGrid({0, 1000, 980, 990, kCurves, -1}, [&](int, int k) { return curves[k]; });
}

// Records of unequal length, five records, or a number of 200 are not an error: the result stays
// RC_OK, but neither the channel map nor any later resource is asked for.
TEST_F(InkSequence, UnidentifiedInksEndTheSequenceAfterTheColourTable) {
  const Bytes lists[] = {
      IdRecords(7, {{60, 44}, {60, 44, 90}}),
      IdRecords(7, {{1}, {2}, {3}, {4}, {5}}),
      IdRecords(7, {{200}}),
  };
  for (const Bytes& list : lists) {
    options.ids = list;
    SequenceRun run = Run();
    EXPECT_EQ(run.result, RC_OK);
    EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 1000, -1}));
    EXPECT_EQ(run.instance->inkControl, nullptr);
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
  }
}

// Three printer numbers meet a table of four output channels. This shows only once the reference
// numbers are read, so 980 and 990 are still asked for, and the grid stays as it was.
TEST_F(InkSequence, ADifferentInkCountStopsAfterTheReferenceNumbers) {
  options.ids = IdRecords(7, {{60, 44, 90}});
  const Bytes plain = PlainGrid();
  SequenceRun run = Run();
  EXPECT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 1000, 980, 990, -1}));
  const CmLut& lut = *CmGetLut(run.instance);
  EXPECT_EQ(Bytes(lut.gridData, lut.gridData + plain.size()), plain);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(InkSequence, OldIndexTablesAskForTheInkIndexTable) {
  index.version = 400;
  index.rows.front().nameC = "NC1";
  settings.nameCIndex = 1;
  StoreTables(testing::StandardTable({}));
  // The ink index table is matched with name-C position 0, so only its
  // second row (NC0) matches.
  testing::IndexTableRecipe inkIndex;
  // The row for NC1 comes first and names 1970. Asking for 1960 therefore proves that the
  // settings' position 1 is not used for this table.
  inkIndex.version = 400;
  inkIndex.rows.assign(2, testing::IndexRowRecipe{});
  inkIndex.rows[0].profileId = 1970;
  inkIndex.rows[0].nameC = "NC1";
  inkIndex.rows[1].profileId = 1960;
  store[1900] = TextBytes(testing::IndexTableText(inkIndex));
  store[1960] = NumberedCurves(41);
  SequenceRun run = Run();
  EXPECT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 1000, 980, 990, 1900, 1960, -1}));
  EXPECT_EQ(run.instance->profileId, 1000) << "only a copy reads the ink index";
  EXPECT_EQ(run.instance->nameCSel, 1);
  EXPECT_EQ(CmGetLut(run.instance)->gridData[0], 15);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);

  // Only the NC1 row is left, so position 0 finds nothing.
  inkIndex.rows.pop_back();
  store[1900] = TextBytes(testing::IndexTableText(inkIndex));
  // The assignment overwrites the instance pointer, which is why the first instance is deleted
  // before it.
  run = Run();
  EXPECT_EQ(run.result, RC_BAD_RESOURCE) << "no matching row";
  EXPECT_EQ(run.asked.back(), -1);
  EXPECT_EQ(run.instance->inkControl, nullptr);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

// The refusal comes on reading the reference numbers, where the mode becomes known, so neither the
// ink index table nor any curves are asked for.
TEST_F(InkSequence, OldIndexTablesRefuseDualMode) {
  index.version = 400;
  StoreTables(testing::StandardTable({}));
  options.ids = IdRecords(7, {{50, 50, 50, 50}, {90, 90, 90, 90}, {10, 10, 10, 10}});
  store[990] = TextBytes(IcData("<id=0:50-50-50-50>", 2, 40, "* * dual n 1 n 2 n 3"));
  SequenceRun run = Run();
  EXPECT_EQ(run.result, RC_BAD_RESOURCE);
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 1000, 980, 990, -1}));
  EXPECT_EQ(run.instance->inkControl, nullptr);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

// In each case the refused resource is the last one asked for before -1. Twenty curves are too few
// because the ranks run from 0 to 20, which takes 21.
TEST_F(InkSequence, RefusedResourcesEndTheSequence) {
  const struct {
    const char* what;
    int32_t number;
    Bytes resource;
    std::vector<int32_t> asked;
  } cases[] = {
      {"text without its closing tag",
       990,
       TextBytes("zzzz<ic_data><id_row=1>"),
       {0, 1000, 980, 990, -1}},
      {"channel map without its end", 980, Bytes{7, 0, 1}, {0, 1000, 980, -1}},
      {"too few curves", kCurves, NumberedCurves(20), {0, 1000, 980, 990, kCurves, -1}},
  };
  for (const auto& c : cases) {
    // Saved and put back so that a broken resource does not carry over into the next case.
    std::map<int32_t, Bytes> saved = store;
    store[c.number] = c.resource;
    SequenceRun run = Run();
    EXPECT_EQ(run.result, RC_BAD_RESOURCE) << c.what;
    EXPECT_EQ(run.asked, c.asked) << c.what;
    EXPECT_EQ(run.instance->inkControl, nullptr) << c.what;
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
    store = saved;
  }
}

TEST_F(InkSequence, NothingMoreIsReadAfterTheLastCurves) {
  SequenceRun run = Run();
  ASSERT_EQ(run.result, RC_OK);
  // An arbitrary start value that shows whether the refused call writes to next.
  int32_t next = 5;
  EXPECT_EQ(CmSetResourceEx(run.instance, store[kCurves].data(),
                            static_cast<uint32_t>(store[kCurves].size()), &next),
            RC_BAD_RESOURCE);
  EXPECT_EQ(next, 5);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

// Each pass, faulted or not, must bring the block count back to live, so a leak on any failure
// path shows up. The binary reference leads to single mode and the text to dual mode, which takes
// one block more.
TEST_F(InkSequence, EveryFailedAllocationOrLockReleasesTheRecord) {
  StoreTables(testing::ChunkedResource({testing::ClutChunk({}), testing::DutyChunk(100, 100)}));
  options.ids = IdRecords(7, {{50, 50, 50, 50}, {90, 90, 90, 90}, {10, 10, 10, 10}});
  store[kDropSizes] = testing::DropSizeTable({});
  const Bytes single = {0, 50, 50, 50, 50};
  const Bytes dual = TextBytes(IcData("<id=0:50-50-50-50>", 2, 40, "* * dual n 1 n 2 n 3"));
  for (const Bytes* reference : {&single, &dual}) {
    store[990] = *reference;
    for (const memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
      const int64_t live = memtest::LiveBlocks();
      const int64_t points = testing::SweepFaults(op, [&](bool faulted) {
        SequenceRun run = Run();
        if (!faulted) {
          EXPECT_EQ(run.result, RC_OK);
          EXPECT_EQ(run.asked.back(), -1);
        } else if (run.instance != nullptr) {
          EXPECT_TRUE(run.result == RC_ALLOC_FAILED || run.result == RC_LOCK_FAILED) << run.result;
        }
        // When there is an instance, the failure must already have cleared its ink-control record;
        // CmDelete then has to succeed on what remains.
        if (run.instance != nullptr) {
          EXPECT_EQ(run.instance->inkControl, nullptr);
          EXPECT_EQ(CmDelete(run.instance), RC_OK);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live);
      });
      // CmNew's five, the index scratch and the grid, then the ink-control
      // record, its curve buffer and, in dual mode, the drop-size scratch.
      EXPECT_EQ(points, reference == &dual ? 10 : 9);
    }
  }
}

TEST_F(InkSequence, AFailedScratchReleaseIsReportedAndTheBlockReleasedWithTheRecord) {
  StoreTables(testing::ChunkedResource({testing::ClutChunk({}), testing::DutyChunk(100, 100)}));
  options.ids = IdRecords(7, {{50, 50, 50, 50}, {90, 90, 90, 90}, {10, 10, 10, 10}});
  store[990] = TextBytes(IcData("<id=0:50-50-50-50>", 2, 40, "* * dual n 1 n 2 n 3"));
  const int64_t live = memtest::LiveBlocks();
  SequenceRun run = Run();  // stops before the drop-size table, not in the store
  ASSERT_EQ(run.result, RC_OK);
  ASSERT_EQ(run.asked.back(), kDropSizes);
  for (const memtest::Op op : {memtest::Op::Unlock, memtest::Op::Free}) {
    SCOPED_TRACE(op == memtest::Op::Unlock ? "unlock" : "free");
    SequenceRun again = Run();
    const Bytes table = testing::DropSizeTable({});
    // Clears the counting of Run's own operations, so that the first unlock or free inside the
    // next call is the one that fails.
    memtest::Reset();
    memtest::FailNth(op, 1);
    int32_t next = 0;
    EXPECT_EQ(
        CmSetResourceEx(again.instance, table.data(), static_cast<uint32_t>(table.size()), &next),
        op == memtest::Op::Unlock ? RC_UNLOCK_FAILED : RC_FREE_FAILED);
    // Ends the fault before CmDelete, which must be able to release everything.
    memtest::Reset();
    // The failed release still ends the sequence: next is -1 and the record is gone, so the caller
    // learns of it only from the result code.
    EXPECT_EQ(next, -1);
    EXPECT_EQ(again.instance->inkControl, nullptr);
    EXPECT_EQ(CmDelete(again.instance), RC_OK);
  }
  // This instance stayed open in the middle of its sequence during the loop, so it has to be
  // deleted before the block count can return to live.
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
  EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace pzn
