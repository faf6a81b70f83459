// The one-bit kernel of mode 8: checks and error-row bookkeeping around the
// block loop.
#include "engines/blocked/kernels.h"
#include "engines/blocked/one_bit_blocks.h"
#include "engines/blocked/one_bit_upkeep.h"
#include "engines/blocked/one_bit_words.h"
#include "engines/blocked/quantize_block1.h"
#include "engines/blocked/tables.h"

namespace pzn {
namespace {

constexpr int32_t kLastBitOffset = 31;

int32_t CheckOneBitBand(const HalftoneInstance* instance, const KernelArgs& args) {
  const bool sharedRow = instance->params.planeMode == 1;
  if (args.inputRows[0] == nullptr || (args.inputRows[1] == nullptr && !sharedRow)) {
    return RC_BAD_ARG2;
  }
  if (args.outputRows[0] == nullptr || args.outputRows[1] == nullptr) return RC_BAD_ARG3;
  if (args.start < 0 || args.count < 0 ||
      static_cast<int64_t>(args.start) + args.count > instance->params.rowWidth) {
    return RC_OUT_OF_RANGE;
  }
  // The block loop covers two dots per step and one output word holds 32.
  if ((args.count & 1) != 0 || args.bitOffset < 0 || args.bitOffset > kLastBitOffset) {
    return RC_OUT_OF_RANGE;
  }
  if (instance->params.outputBits != 1) return RC_BAD_BIT_DEPTH;
  if (args.rowCount != 2) return RC_BAD_ROW_COUNT;
  return RC_OK;
}

}  // namespace

int32_t OneBitKernel(HalftoneInstance* instance, const KernelArgs& args) {
  const int32_t check = CheckOneBitBand(instance, args);
  if (check != RC_OK) return check;

  blocked::KeepErrorRowsForBand(instance, blocked::kOneBitPlanes, args.start, args.count,
                                args.rowNumber);
  blocked::OneBitChannel channels[blocked::kOneBitPlanes];
  for (int k = 0; k < blocked::kOneBitPlanes; ++k) {
    channels[k] =
        blocked::FreshOneBitChannel(blocked::ErrorRow(instance, blocked::kOneBitInks[k].plane));
  }
  blocked::OneBitPlaneWords words(args);
  blocked::RunOneBitBlocks(instance, args, channels, words);

  // The pending values of the last block belong to the two cells before
  // the band's end; the carries right of the band are dropped.
  const int32_t end = args.start + args.count;
  for (blocked::OneBitChannel& channel : channels) {
    channel.errors[end - 2] = channel.pendingLeft;
    channel.errors[end - 1] = channel.pendingRight;
  }
  words.Flush();
  return RC_OK;
}

}  // namespace pzn
