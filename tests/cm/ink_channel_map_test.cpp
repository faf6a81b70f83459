/*
 * Hand-built channel-map lists go through ReadChannelMap, and the tests check which entries of the
 * record's channelMap change. MapRecord frames one key and its channels with a closing 0xFE, and
 * MapOf joins such records and ends the list with 0xFF. The record under test has key 7 and starts
 * with an identity map, so an entry equal to its own index was left alone.
 */
#include "cm/ink_control/ink_channel_map.h"

#include <gtest/gtest.h>

#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::BareInkControl;
using testing::Bytes;
using testing::ExactBytes;

Bytes MapRecord(uint8_t key, const Bytes& channels) {
  Bytes record = {key};
  record.reserve(1 + channels.size() + 1);
  record.insert(record.end(), channels.begin(), channels.end());
  record.push_back(0xFE);
  return record;
}

Bytes MapOf(const std::vector<Bytes>& records) {
  Bytes map;
  for (const Bytes& r : records) map.insert(map.end(), r.begin(), r.end());
  map.push_back(0xFF);
  return map;
}

TEST(InkChannelMap, MatchingRecordsWriteFromEntryZeroAndOthersAreSkipped) {
  BareInkControl bare({{50, 50, 50}}, 7);
  const Bytes map = MapOf({MapRecord(3, {9, 9, 9, 9}), MapRecord(7, {4, 5, 6}), MapRecord(7, {2}),
                           MapRecord(8, {1, 1})});
  ASSERT_EQ(ReadChannelMap(ResourceView::Unbounded(map.data()), &bare.record), RC_OK);
  // Both key 7 records write from entry 0: {4, 5, 6} fills entries 0 to 2, then {2} replaces entry
  // 0 alone. Entries 3 to 5 keep their identity values.
  const uint8_t expected[6] = {2, 5, 6, 3, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bare.record.channelMap[i], expected[i]) << "entry " << i;
  EXPECT_EQ(bare.record.channelMap[19], 19);
}

TEST(InkChannelMap, ALongerRecordKeepsTwentyAndEndsTheScan) {
  BareInkControl bare({{50}}, 7);
  Bytes channels(25);
  for (int i = 0; i < 25; ++i) channels[i] = static_cast<uint8_t>(100 + i);
  // The scan ends inside the long record, so the record after it (and the
  // missing list end) is never reached.
  Bytes map = MapRecord(7, channels);
  map.insert(map.end(), {7, 1, 0xFE});
  ASSERT_EQ(ReadChannelMap(ResourceView::Bounded(map.data(), map.size()), &bare.record), RC_OK);
  EXPECT_EQ(bare.record.channelMap[0], 100);
  EXPECT_EQ(bare.record.channelMap[19], 119);
}

TEST(InkChannelMap, DataEndingBeforeTheListEndIsRefused) {
  const Bytes map = MapOf({MapRecord(7, {1, 2, 3})});
  // The longest cut holds the complete key 7 record and lacks only the 0xFF, so a match alone does
  // not make the read succeed.
  for (size_t size = 0; size < map.size(); ++size) {
    BareInkControl bare({{50}}, 7);
    const ExactBytes cut(map, size);
    EXPECT_EQ(ReadChannelMap(cut.View(), &bare.record), RC_BAD_RESOURCE) << size << " bytes";
  }
}

}  // namespace
}  // namespace pzn
