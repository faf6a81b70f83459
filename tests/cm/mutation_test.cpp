// Resources with one byte changed: every step answers with a result code,
// reads nothing outside the resource and leaves an instance that deletes
// cleanly.
#include <gtest/gtest.h>

#include "api/memory_testing.h"
#include "cm/cm_fixtures.h"
#include "cm/sequence_driver.h"

namespace pzn {
namespace {

using testing::Bytes;

// Writes one value at a time into one byte of the chosen resource, for each position and each
// listed value, and runs the whole sequence on the result while the other resources stay valid.
// The tests below supply a store, the number of the resource to change and the values. Three
// result codes are accepted, since a changed byte may still leave a usable resource, for instance
// when the value equals the byte already there.
void ExpectCleanRuns(const std::map<int32_t, Bytes>& valid, int32_t mutated,
                     const std::vector<uint8_t>& values, const HalftoneParams& params) {
  const CmSettings settings = testing::DefaultSettings();
  const Bytes& original = valid.at(mutated);
  for (size_t at = 0; at < original.size(); ++at) {
    for (const uint8_t value : values) {
      // A new copy per run keeps changes from piling up, so a failure message names the one byte
      // that caused it.
      std::map<int32_t, Bytes> store = valid;
      store[mutated][at] = value;
      // Counted before the run creates its instance, so the count after CmDelete must return to
      // this number.
      const int64_t live = memtest::LiveBlocks();
      testing::SequenceRun run = testing::RunSequence(settings, params, store);
      ASSERT_NE(run.instance, nullptr);
      EXPECT_TRUE(run.result == RC_OK || run.result == RC_BAD_RESOURCE ||
                  run.result == RC_ALLOC_FAILED)
          << "byte " << at << " = " << int(value) << ": " << run.result;
      EXPECT_EQ(CmDelete(run.instance), RC_OK);
      EXPECT_EQ(memtest::LiveBlocks(), live);
    }
  }
}

TEST(Mutation, ColourTables) {
  HalftoneParams params = testing::DefaultParams();
  params.inputFormat = 0;
  params.method = 1;
  testing::StandardTableRecipe four;
  four.fourInput = true;
  four.nodes = {0, 255};
  const Bytes tables[] = {
      testing::StandardTable({}), testing::StandardTable(four),
      testing::ChunkedResource({testing::DutyChunk(120, 80), testing::ClutChunk({}),
                                testing::EgryChunk({}), testing::BlackCurveChunk({1, 2, 3})})};
  for (const Bytes& table : tables) {
    const std::map<int32_t, Bytes> store = {{0, testing::TextBytes(testing::IndexTableText({}))},
                                            {1000, table}};
    ExpectCleanRuns(store, 1000, {0, 1, 2, 3, 0x35, 0x80, 0xFF}, params);
  }
}

TEST(Mutation, IndexTable) {
  const std::map<int32_t, Bytes> store = {{0, testing::TextBytes(testing::IndexTableText({}))},
                                          {1000, testing::StandardTable({})}};
  // These bytes have a meaning in the index text: 0 and 26 end it, '@' starts a comment, and '9'
  // lengthens or changes a number.
  ExpectCleanRuns(store, 0, {0, 26, '@', '/', ' ', '\n', '-', 'P', '9'}, testing::DefaultParams());
}

}  // namespace
}  // namespace pzn
