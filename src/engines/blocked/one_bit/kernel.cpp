// The one-bit kernel of mode 8: checks and error-row bookkeeping around the
// block loop.
#include "engines/blocked/block/fetch.h"
#include "engines/blocked/block/upkeep.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/one_bit/blocks.h"
#include "engines/blocked/one_bit/quantizer.h"
#include "engines/blocked/one_bit/words.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/shared/band_range.h"

namespace pzn {
namespace {

int32_t CheckOneBitBand(const BlockJob& job, const KernelArgs& args) {
  const bool sharedRow = job.sharesInputRow;
  if (args.inputRows[0] == nullptr || (args.inputRows[1] == nullptr && !sharedRow)) {
    return RC_BAD_ARG2;
  }
  if (args.outputRows[0] == nullptr || args.outputRows[1] == nullptr) return RC_BAD_ARG3;
  if (!BandSpanFits(args.start, args.count, job.bandLimit) ||
      !BitOffsetFits(args.bitOffset, kOneBitBandLimits)) {
    return RC_OUT_OF_RANGE;
  }
  if (job.outputBits != 1) return RC_BAD_BIT_DEPTH;
  if (args.rowCount != 2) return RC_BAD_ROW_COUNT;
  // Blocks are two dots wide; the band frame hands over even counts only.
  if ((args.count & 1) != 0 || !blocked::IsFetchablePixelRepeat(job.pixelRepeat)) {
    return RC_UNSUPPORTED;
  }
  return RC_OK;
}

void UpkeepOneBitErrorRows(BlockJob& job, const KernelArgs& args) {
  blocked::UpkeepErrorRows(job.errorRows, blocked::kOneBitPlanes, job.bandLimit, job.history,
                           args.rowNumber, args.start, args.count);
}

}  // namespace

int32_t OneBitKernel(BlockJob& job, const KernelArgs& args) {
  const int32_t check = CheckOneBitBand(job, args);
  if (check != RC_OK) return check;

  UpkeepOneBitErrorRows(job, args);
  blocked::ChannelState channels[blocked::kOneBitPlanes];
  for (int k = 0; k < blocked::kOneBitPlanes; ++k) {
    channels[k] = blocked::FreshChannel(job.errorRows[blocked::kOneBitInks[k].plane],
                                        blocked::kOneBitInkPresenceStart);
  }
  blocked::OneBitPlaneWords words(args);
  blocked::RunOneBitBlocks(job, args, channels, words);

  // The pending values of the last block belong to the two cells before
  // the band's end; the carries right of the band are dropped.
  const int32_t end = args.start + args.count;
  for (blocked::ChannelState& channel : channels) {
    channel.errors[end - 2] = channel.pending0;
    channel.errors[end - 1] = channel.pending1;
  }
  words.Flush();
  return RC_OK;
}

}  // namespace pzn
