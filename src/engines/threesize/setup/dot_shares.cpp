/*
 * Reads the dot amounts of each level from a resource, then turns them into conditional shares in
 * place. ReadDotShares comes first, since its limit of 255 on each level's sum is what keeps the
 * converted shares within 0 to 255. The conversion must run once only, because a second pass would
 * take shares for amounts.
 */
#include "engines/threesize/setup/dot_shares.h"

#include "T_pzn73q.h"
#include "engines/shared/shared_records.h"

namespace pzn::threesize {

namespace {

constexpr size_t kBodyOffset = 32;
constexpr size_t kEntryBytes = 3;

}  // namespace

int32_t ReadDotShares(const ResourceView& data, DotShare destination[kLevels]) {
  int32_t count = 0;
  if (!CheckSplitTableHeader(data, &count)) return RC_BAD_RESOURCE;
  // A 512-entry table is read at every second entry.
  size_t entryStep = 0;
  if (count == 512) {
    entryStep = 2;
  } else if (count == 256) {
    entryStep = 1;
  } else {
    return RC_BAD_RESOURCE;
  }
  for (int level = 0; level < kLevels; ++level) {
    // Level 3 lies at 32 + 3 * 2 * 3 = 50 in a 512-entry table and at 41 in a 256-entry one.
    const size_t offset = kBodyOffset + kEntryBytes * entryStep * level;
    uint8_t small = 0;
    uint8_t medium = 0;
    uint8_t large = 0;
    if (!data.U8(offset, &small) || !data.U8(offset + 1, &medium) || !data.U8(offset + 2, &large)) {
      return RC_BAD_RESOURCE;
    }
    destination[level] = DotShare{small, medium, large};
    if (small + medium + large > 255) return RC_BAD_RESOURCE;
  }
  return RC_OK;
}

void ConvertDotShares(DotShare shares[kLevels]) {
  for (int level = 0; level < kLevels; ++level) {
    DotShare& share = shares[level];
    const int32_t small = share.small;
    const int32_t medium = share.medium;
    const int32_t large = share.large;
    // Amounts of 40 small, 60 medium and 105 large give medium 60 * 255 / 150 = 102 and small 40 *
    // 255 / 90 = 113, rounded down.
    if (large < 255) share.medium = static_cast<int16_t>(medium * 255 / (255 - large));
    // Uses the medium amount as read, not the share just stored over it.
    const int32_t leftForSmall = 255 - large - medium;
    share.small = static_cast<int16_t>(leftForSmall > 0 ? small * 255 / leftForSmall : 0);
  }
}

}  // namespace pzn::threesize
