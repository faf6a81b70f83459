#include "cm/ink_control/ink_channel_map.h"

namespace pzn {
namespace {

constexpr uint8_t kRecordEnd = 0xFE;
constexpr uint8_t kListEnd = 0xFF;

}  // namespace

int32_t ReadChannelMap(const ResourceView& resource, InkControl* record) {
  size_t at = 0;
  uint8_t byte;
  for (;;) {
    if (!resource.U8(at++, &byte)) return RC_BAD_RESOURCE;
    if (byte == kListEnd) return RC_OK;
    const bool matches = byte == record->key;
    int32_t written = 0;
    for (;;) {
      if (!resource.U8(at++, &byte)) return RC_BAD_RESOURCE;
      if (byte == kRecordEnd) break;
      if (!matches) continue;
      // A matching record longer than the map keeps its first entries and
      // ends the scan.
      if (written == kMaxInks) return RC_OK;
      record->channelMap[written++] = byte;
    }
  }
}

}  // namespace pzn
