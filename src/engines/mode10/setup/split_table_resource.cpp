// Where the DotSplitTable number of a colour table is kept: directly in
// the table record, or in its auxiliary block.
#include "engines/mode10/setup/resource_steps.h"
#include "engines/shared/shared_records.h"

namespace pzn::mode10 {

namespace {
constexpr int32_t kMinAuxSize = 4;
constexpr uint16_t kPlainNumberKind = 1;
constexpr uint16_t kTaggedNumberKind = 2;
constexpr size_t kKindOffset = 4;
constexpr size_t kPlainNumberOffset = 6;
constexpr size_t kTagOffset = 8;
constexpr size_t kTaggedNumberOffset = 16;
}  // namespace

int32_t FindSplitTableResource(int32_t* number, const CmLut& lut) {
  // A positive number in the record wins and the auxiliary block is not looked at; zero or a
  // negative number falls through to it.
  if (lut.halftoneFinalResource > 0) {
    *number = lut.halftoneFinalResource;
    return RC_OK;
  }
  *number = -1;
  if (lut.auxBlock == nullptr) return RC_BAD_RESOURCE;
  const ResourceView aux = AuxBlockView(lut);
  int32_t size = 0;
  uint16_t kind = 0;
  // The block's own size field is only held to a minimum; each later read is checked against the
  // view instead.
  if (!aux.I32(0, &size) || size < kMinAuxSize || !aux.U16(kKindOffset, &kind)) {
    return RC_BAD_RESOURCE;
  }
  if (kind == kPlainNumberKind) {
    // Read unsigned, unlike the tagged number below: the bits 0xFFFE give 65534 here but -2 there.
    uint16_t plain = 0;
    if (!aux.U16(kPlainNumberOffset, &plain)) return RC_BAD_RESOURCE;
    *number = plain;
    return RC_OK;
  }
  if (kind == kTaggedNumberKind) {
    int16_t tagged = 0;
    // The tag must match before the number behind it is believed; on a mismatch the -1 written
    // above stays.
    if (!MatchTag(kSplitTableTag, aux.From(kTagOffset)) || !aux.I16(kTaggedNumberOffset, &tagged)) {
      return RC_BAD_RESOURCE;
    }
    *number = tagged;
    return RC_OK;
  }
  return RC_BAD_RESOURCE;
}

}  // namespace pzn::mode10
