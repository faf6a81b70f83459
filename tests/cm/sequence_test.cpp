/*
 * Runs colour-conversion instances through their whole resource sequence: the index table as
 * number 0, then the optional tables it names, then the colour table, until -1 is written. The
 * fixture keeps resources in a map by number; RunSequence hands over whichever one is asked for
 * and records the numbers, which the tests compare along with result, state and stored tables.
 * After a change to the index recipe Store has to run again, or the map still holds the old text.
 * RunSequence leaves the instance to its caller, so the tests delete it themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "api/memory_testing.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/sequence_driver.h"
#include "support/fault_sweep.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::IndexTableRecipe;
using testing::RunSequence;
using testing::TextBytes;

// A chunked optional table / gamma resource with one tiny "clut" chunk.
Bytes OptionalTable(uint8_t fill, bool withGamma = false) {
  Bytes clut = {0, 0, 0, 0, 3, 1, 0, 2, 2, 2, 9, 0, 255, 0, 255, 0, 255};
  // The appended bytes are the grid data, so a test can tell which table was loaded by comparing
  // data[0] with fill.
  clut.insert(clut.end(), 8, fill);
  std::vector<testing::Chunk> chunks = {{"clut", clut}};
  // A gamma resource without this entry is refused, which the failure tests use by passing false.
  if (withGamma) chunks.push_back({"gama", {0, 0, 0, 0}});
  return testing::ChunkedResource(chunks);
}

// Builds an option list in raw storage, with room for one pair beyond sizeof(OptionList) because
// index 1 is written too. The pairs point at this object's own enable and choice, so those may be
// changed after construction, but the object must outlive the runs that use it and must not be
// copied.
struct OptionBytes {
  uint8_t enable = 1;
  uint8_t choice = 0;
  OptionPair pairs[2];
  OptionList* list;
  alignas(OptionList) uint8_t storage[sizeof(OptionList) + sizeof(OptionPair)];

  explicit OptionBytes(bool withChoice) {
    list = reinterpret_cast<OptionList*>(storage);
    // With a count of 1, key 288 is absent from the list, which is a different case from a choice
    // of 0.
    list->count = withChoice ? 2 : 1;
    OptionPair* p = list->pairs;
    p[0] = {272, &enable};
    if (withChoice) p[1] = {288, &choice};
  }
};

class Sequence : public ::testing::Test {
 protected:
  CmSettings settings = testing::DefaultSettings();
  HalftoneParams params = testing::DefaultParams();
  IndexTableRecipe index;
  std::map<int32_t, Bytes> store;

  void SetUp() override {
    index.offsetsLine = "3 5 6 7";
    Store();
  }
  // Rebuilds the index text and files a standard colour table under the first row's profile
  // number. It overwrites a special table stored under that number, so such a table has to be put
  // in afterwards; entries under other numbers stay.
  void Store() {
    store[0] = TextBytes(testing::IndexTableText(index));
    store[index.rows.front().profileId] = testing::StandardTable({});
  }
  testing::IndexRowRecipe& Row() { return index.rows.front(); }
};

TEST_F(Sequence, WithoutOptionalResourcesTheColourTableComesNext) {
  // The row's optional numbers are left at their defaults, so nothing is asked for between the
  // index and profile 1000.
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 1000, -1}));
  EXPECT_EQ(run.instance->state, 6);
  EXPECT_EQ(CmGetLut(run.instance)->profileId, 1000);
  EXPECT_EQ(CmGetLut(run.instance)->halftoneResource, 100);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, OptionalChainAndFirstOffsetChoice) {
  Row().optionalTable1 = 2000;
  Row().optionalTable2 = 2100;
  Row().gammaResource = 2200;
  Store();
  store[2100] = OptionalTable(7);
  store[2200] = OptionalTable(0, true);
  struct Case {
    bool withChoice;
    uint8_t choice;
    int32_t firstNumber;
  };
  // Key 288 missing counts as "any other value": the first offset.
  const Case cases[] = {{false, 0, 2005}, {true, 1, 2005}, {true, 2, 2006}, {true, 3, 2007}};
  for (const Case& c : cases) {
    OptionBytes options(c.withChoice);
    options.choice = c.choice;
    // The list lives only as long as this iteration's options object, so the pointer is set anew
    // for each case.
    settings.options = options.list;
    store[c.firstNumber] = OptionalTable(3);
    testing::SequenceRun run = RunSequence(settings, params, store);
    EXPECT_EQ(run.result, RC_OK);
    EXPECT_EQ(run.asked, (std::vector<int32_t>{0, c.firstNumber, 2100, 2200, 1000, -1}));
    // The first optional table, with fill 3, goes to extraTableA, and number 2100, with fill 7,
    // goes to extraTableB.
    EXPECT_EQ(run.instance->extraTableA.table->data[0], 3);
    EXPECT_EQ(run.instance->extraTableB.table->data[0], 7);
    EXPECT_EQ(run.instance->extraTableB.table->channels, 1);
    EXPECT_EQ(run.instance->extraTableB.table->nodeCounts[2], 2);
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
    // Removed so that a later case cannot be served a leftover table if it asks for the wrong
    // number; the run would stop early and the list of numbers would differ.
    store.erase(c.firstNumber);
  }
}

TEST_F(Sequence, FirstOptionalSkippedWithoutKey272) {
  Row().optionalTable1 = 2000;
  Row().gammaResource = 2200;
  Store();
  store[2200] = OptionalTable(0, true);
  // No option list is set here, so the 2000 in the row is dropped: it is not asked for, and the
  // instance ends up with -1 in its place.
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 2200, 1000, -1}));
  EXPECT_EQ(run.instance->optionalTable1, -1);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, ResourceBaseRoundsTheProfileDown) {
  Row().profileId = 2305;
  Store();
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_OK);
  EXPECT_EQ(run.instance->resourceBase, 2000);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, NoMatchingRowStillSetsStateAndNext) {
  params.hRes = 360;
  Row().optionalTable2 = 2100;
  Store();
  // RunSequence records next even when the call fails, which is how the 2100 written by the failed
  // index step becomes visible.
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_BAD_RESOURCE);
  // The parse left the last row's optional numbers in the instance.
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 2100}));
  EXPECT_EQ(run.instance->state, 3);
  EXPECT_EQ(run.instance->profileId, 0);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, AFailedOptionalStepChangesNothing) {
  Row().gammaResource = 2200;
  Store();
  store[2200] = OptionalTable(0, false);  // no "gama" entry
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_BAD_RESOURCE);
  // The second 2200 is not a new request: the failed call left next untouched and the driver
  // recorded its old value again.
  EXPECT_EQ(run.asked, (std::vector<int32_t>{0, 2200, 2200}));
  EXPECT_EQ(run.instance->state, 4);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

// A failed step leaves the instance failed: whatever comes next, even the
// resource the sequence would have asked for, is refused and nothing is
// written, and the instance still deletes cleanly.
TEST_F(Sequence, AfterAFailedStepEveryLaterStepIsRefused) {
  struct Case {
    const char* what;
    // Each function works on copies of the recipe and the map, so one case cannot affect another.
    void (*spoil)(IndexTableRecipe&, std::map<int32_t, Bytes>&);
    std::vector<int32_t> later;  // resources handed in after the failure
  };
  const Case cases[] = {
      {"index table without a matching row",
       [](IndexTableRecipe& recipe, std::map<int32_t, Bytes>& resources) {
         recipe.rows.front().hRes = 360;
         resources[0] = TextBytes(testing::IndexTableText(recipe));
       },
       {1000, 0}},
      {"gamma resource without its entry",
       [](IndexTableRecipe& recipe, std::map<int32_t, Bytes>& resources) {
         recipe.rows.front().gammaResource = 2200;
         resources[0] = TextBytes(testing::IndexTableText(recipe));
         resources[2200] = OptionalTable(0, false);
       },
       {2200, 1000}},
      {"colour table cut before its format byte",
       [](IndexTableRecipe&, std::map<int32_t, Bytes>& resources) {
         // The driver passes the exact size with CmSetResourceEx, so the parser can tell that the
         // 15 bytes end too early.
         resources[1000] = Bytes(15, 0);
       },
       {1000, 0}},
  };
  for (const Case& c : cases) {
    IndexTableRecipe recipe = index;
    std::map<int32_t, Bytes> resources = store;
    c.spoil(recipe, resources);
    testing::SequenceRun run = RunSequence(settings, params, resources);
    ASSERT_NE(run.result, RC_OK) << c.what;
    // The resources as they are when nothing fails.
    std::map<int32_t, Bytes> sound = store;
    // The fixture's map has no gamma resource, so a valid one is added. A refusal is then due to
    // the earlier failure and not to the resource itself.
    sound[2200] = OptionalTable(0, true);
    for (const int32_t number : c.later) {
      const Bytes& resource = sound.at(number);
      // An arbitrary start value that shows any write to next. Both entry points are tried, since
      // each has to honour the failed state.
      int32_t next = 42;
      EXPECT_EQ(CmSetResourceEx(run.instance, resource.data(),
                                static_cast<uint32_t>(resource.size()), &next),
                RC_BAD_RESOURCE)
          << c.what << " then " << number;
      EXPECT_EQ(CmSetResource(run.instance, resource.data(), &next), RC_BAD_RESOURCE)
          << c.what << " then " << number;
      EXPECT_EQ(next, 42) << c.what;
    }
    EXPECT_EQ(CmDelete(run.instance), RC_OK) << c.what;
  }
}

// An index table of version 500 that ends right after its default line
// has no offsets; the sequence goes on to the colour table as usual, and
// an enabled first optional table is asked for at its own number.
TEST_F(Sequence, AnIndexTableEndingAfterItsDefaultLineGoesOn) {
  // The text ends either directly after the default line or after its line end; both have to count
  // as having no offsets.
  for (const char* ending : {"", "\r\n"}) {
    index.offsetsLine = "";
    std::string text = testing::IndexTableText(index);
    text.resize(text.size() - 2);  // the line end before the offsets line
    store[0] = TextBytes(text + ending);
    testing::SequenceRun plain = RunSequence(settings, params, store);
    EXPECT_EQ(plain.result, RC_OK);
    EXPECT_EQ(plain.asked, (std::vector<int32_t>{0, 1000, -1}));
    for (const int32_t offset : plain.instance->optionalOffsets) EXPECT_EQ(offset, 0);
    EXPECT_EQ(CmDelete(plain.instance), RC_OK);

    OptionBytes options(true);
    // Choice 2 would pick the second offset, but the offsets are all 0, so the number asked for is
    // 2100 + 0.
    options.choice = 2;
    settings.options = options.list;
    Row().optionalTable1 = 2100;
    index.offsetsLine = "";
    text = testing::IndexTableText(index);
    text.resize(text.size() - 2);
    store[0] = TextBytes(text + ending);
    store[2100] = OptionalTable(9);
    testing::SequenceRun withOptional = RunSequence(settings, params, store);
    EXPECT_EQ(withOptional.result, RC_OK);
    EXPECT_EQ(withOptional.asked, (std::vector<int32_t>{0, 2100, 1000, -1}));
    EXPECT_EQ(CmDelete(withOptional.instance), RC_OK);
    // options goes out of scope at the end of this pass, and the next pass begins with a plain
    // run, so both the pointer and the row's number are put back.
    settings.options = nullptr;
    Row().optionalTable1 = -1;
  }
}

TEST_F(Sequence, NothingMoreIsReadOnceMinusOneIsWritten) {
  testing::SequenceRun run = RunSequence(settings, params, store);
  ASSERT_EQ(run.result, RC_OK);
  int32_t next = 42;
  const Bytes& table = store[1000];
  EXPECT_EQ(CmSetResource(run.instance, table.data(), &next), RC_BAD_RESOURCE);
  EXPECT_EQ(next, 42);
  // State 6 does not by itself mean success: a refused colour table leaves the same value, as the
  // next test shows.
  EXPECT_EQ(run.instance->state, 6);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, ShortColourTableFormatByteIsRefused) {
  store[1000] = Bytes(15, 0);
  testing::SequenceRun run = RunSequence(settings, params, store);
  EXPECT_EQ(run.result, RC_BAD_RESOURCE);
  EXPECT_EQ(run.instance->state, 6);
  EXPECT_EQ(CmDelete(run.instance), RC_OK);
}

TEST_F(Sequence, DutyCorrectionOfTheGridFollowsItsConditions) {
  // dutyAt0 = dutyAt255 = 50: every byte E becomes (255 E + 63) / 127.
  testing::StandardTableRecipe table;
  table.dutyAt0 = table.dutyAt255 = 50;
  // The value depends on the channel alone, so the first four grid bytes are 40 to 43 before
  // correction. Corrected, 40 becomes (255 * 40 + 63) / 127 = 80.
  table.fill = [](const uint8_t*, int channel) { return static_cast<uint8_t>(40 + channel); };
  struct Case {
    int32_t halftoneResource;
    int32_t reserved1;
    int32_t paramKind;
    bool corrected;
  };
  // Correction needs a halftone resource from 300 to 399, paramKind 3 and a reserved1 other than
  // 2. Both ends of the range are tried, and each false case breaks just one condition.
  const Case cases[] = {{300, 1, 3, true},  {399, 0, 3, true},  {350, 2, 3, false},
                        {400, 0, 3, false}, {350, 0, 1, false}, {299, 0, 3, false}};
  for (const Case& c : cases) {
    Row().halftoneResource = c.halftoneResource;
    // The row's name has to move with paramKind, or the row would no longer match and the run
    // would fail at the index.
    Row().nameA = "KA" + std::to_string(c.paramKind);
    Store();
    // Stored after Store(), which has just put a standard table under 1000.
    store[1000] = testing::StandardTable(table);
    params.reserved1 = c.reserved1;
    params.paramKind = c.paramKind;
    testing::SequenceRun run = RunSequence(settings, params, store);
    ASSERT_EQ(run.result, RC_OK);
    const CmLut* lut = CmGetLut(run.instance);
    for (int ch = 0; ch < 4; ++ch) {
      const int e = 40 + ch;
      EXPECT_EQ(lut->gridData[ch], c.corrected ? (255 * e + 63) / 127 : e)
          << c.halftoneResource << " channel " << ch;
    }
    EXPECT_EQ(CmDelete(run.instance), RC_OK);
  }
}

TEST_F(Sequence, BoundedAndPlainCallsGiveTheSameLut) {
  Row().optionalTable2 = 2100;
  Store();
  store[2100] = OptionalTable(9);
  params.inputFormat = 0;  // gray axis rebuilt
  params.method = 1;
  testing::StandardTableRecipe standard;
  standard.aux = Bytes(20, 5);
  standard.dutyAt0 = 120;
  const Bytes tables[] = {
      testing::StandardTable(standard),
      testing::ChunkedResource({testing::DutyChunk(100, 80), testing::ClutChunk({}),
                                testing::EgryChunk({}), testing::BlackCurveChunk({5, 6, 7})})};
  for (const Bytes& table : tables) {
    store[1000] = table;
    testing::SequenceRun bounded = RunSequence(settings, params, store, true);
    testing::SequenceRun plain = RunSequence(settings, params, store, false);
    ASSERT_EQ(bounded.result, RC_OK);
    ASSERT_EQ(plain.result, RC_OK);
    EXPECT_EQ(bounded.asked, plain.asked);
    // Copies of the structs, so pointers can be cleared for the final comparison while the
    // instances keep theirs for CmDelete.
    CmLut a = *CmGetLut(bounded.instance);
    CmLut b = *CmGetLut(plain.instance);
    ASSERT_EQ(a.outChannels, b.outChannels);
    EXPECT_EQ(std::memcmp(a.gridData, b.gridData, 27u * a.outChannels), 0);
    ASSERT_EQ(a.curveSet == nullptr, b.curveSet == nullptr);
    if (a.curveSet != nullptr) {
      EXPECT_EQ(std::memcmp(a.curveSet->values, b.curveSet->values, 12), 0);
      // Cleared only after the contents have been compared. A pointer or handle added to CmLut
      // needs the same treatment, or the memcmp of the whole struct fails on differing addresses.
      a.curveSet = b.curveSet = nullptr;
    }
    ASSERT_EQ(a.auxBlock == nullptr, b.auxBlock == nullptr);
    if (a.auxBlock != nullptr) {
      EXPECT_EQ(std::memcmp(a.auxBlock, b.auxBlock, 3), 0);
      a.auxBlock = b.auxBlock = nullptr;
    }
    // Addresses and handles differ between the two instances; all else
    // agrees.
    a.gridData = b.gridData = nullptr;
    a.gridDataHandle = b.gridDataHandle = 0;
    a.auxBlockHandle = b.auxBlockHandle = 0;
    a.selfHandle = b.selfHandle = 0;
    a.curveSetHandle = b.curveSetHandle = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(CmDelete(bounded.instance), RC_OK);
    EXPECT_EQ(CmDelete(plain.instance), RC_OK);
  }
}

TEST_F(Sequence, EveryFailedAllocationOrLockGivesItsCodeAndDeletesCleanly) {
  Row().optionalTable2 = 2100;
  Store();
  store[2100] = OptionalTable(9);
  testing::StandardTableRecipe table;
  table.aux = Bytes(20, 4);
  const Bytes standard = testing::StandardTable(table);
  const Bytes chunked = testing::ChunkedResource(
      {testing::ClutChunk({}), testing::EgryChunk({}), testing::BlackCurveChunk({5, 6, 7})});
  for (const Bytes* colourTable : {&standard, &chunked}) {
    store[1000] = *colourTable;
    for (const memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
      // Taken before an instance exists, so each run, failed or not, has to return to this count
      // once its instance is deleted.
      const int64_t live = memtest::LiveBlocks();
      const int64_t points = testing::SweepFaults(op, [&](bool faulted) {
        testing::SequenceRun run = RunSequence(settings, params, store);
        // The index step reports any scratch-block failure as an
        // allocation failure.
        const bool indexStep = run.asked.size() == 2;
        const int32_t expected =
            op == memtest::Op::Allocate || indexStep ? RC_ALLOC_FAILED : RC_LOCK_FAILED;
        if (!faulted) {
          EXPECT_EQ(run.result, RC_OK);
        } else if (run.instance != nullptr) {
          EXPECT_EQ(run.result, expected);
        }
        if (run.instance != nullptr) {
          EXPECT_EQ(CmDelete(run.instance), RC_OK);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live);
      });
      // CmNew's five, the index scratch, the optional grid, the table's own.
      EXPECT_GE(points, 9);
    }
  }
}

}  // namespace
}  // namespace pzn
