// Creation and deletion of the halftone instance: argument checks, the
// copies of the caller's blocks, the mode choice and the final resource.

#include "api/memory.h"
#include "api/wrapping.h"
#include "engines/shared/shared_records.h"
#include "engines/shared/simd_target.h"
#include "halftone/engine.h"
#include "halftone/halftone_api.h"

namespace pzn {
namespace {

constexpr int32_t kExtensionTag = 196808;

// Modes 3 and 6 are chosen by modeSelect only when pixelRepeat is -1.
int32_t ChooseMode(const HalftoneParams& params, int32_t* mode) {
  const int32_t selector = params.pixelRepeat == -1 ? params.modeSelect : 0;
  if (params.outputBits != 2) {
    *mode = params.method == 0 ? kModeOneBit : kModeOneBitBlocks;
  } else if (params.method == 5) {
    *mode = kModeFourInk;
  } else if (params.method != 0) {
    *mode = kModeTwoBitBlocks;
  } else if (selector == 0) {
    *mode = kModeThreeSize;
  } else if (selector == 1) {
    *mode = kModeThreeSizeSelected;
  } else {
    return RC_UNSUPPORTED;
  }
  return RC_OK;
}

// The final resource is the CmLut's own number when it has one, else the
// one its auxiliary header names. Every read of the header is checked
// against the block's size when the block's size is known.
int32_t DeriveFinalResourceId(const CmLut& lut, int32_t method, int32_t* finalResourceId) {
  static const uint8_t kHeaderSize[5] = {4, 4, 0, 0, 0};
  static const uint8_t kRefusedKind[3] = {2, 0xFE, 0xFF};
  constexpr uint16_t kTwoNumberKind = 2;
  *finalResourceId = -1;
  if (lut.halftoneFinalResource > 0) {
    *finalResourceId = lut.halftoneFinalResource;
    return RC_OK;
  }
  if (lut.auxBlock == nullptr) return RC_OK;
  const ResourceView header = AuxBlockView(lut);
  if (!MatchTag(kHeaderSize, header)) return RC_BAD_RESOURCE;
  if (MatchTag(kRefusedKind, header.From(4))) return RC_BAD_RESOURCE;
  if (!MatchTag(kSplitTableTag, header.From(8))) return RC_BAD_RESOURCE;
  uint16_t kind = 0;
  int16_t number = 0;
  if (!header.U16(4, &kind)) return RC_BAD_RESOURCE;
  const bool secondNumber = method == 0 && kind == kTwoNumberKind;
  if (!header.I16(secondNumber ? 18 : 16, &number)) return RC_BAD_RESOURCE;
  *finalResourceId = number;
  return RC_OK;
}

// Releases a record that failed a check after its allocation; the caller
// gets no handle to it.
int32_t Discard(HalftoneInstance* record, HalftoneInstance** instance, int32_t code) {
  ReleaseLocked(record->selfHandle);
  *instance = nullptr;
  return code;
}

}  // namespace

int32_t HalftoneNewImpl(const HalftoneParams* params, const HalftoneLuts* luts, int32_t reserved,
                        int32_t* firstResource, HalftoneInstance** instance) {
  if (reserved != 0) return RC_BAD_ARG3;
  if (params == nullptr) return RC_BAD_ARG1;
  if (luts == nullptr || luts->primary == nullptr) return RC_BAD_ARG2;
  if (params->paramKind != 1) return RC_BAD_ARG1;
  const int32_t method = params->method;
  if (method != 0 && method != 4 && method != 5 && method != 6) return RC_BAD_ARG1;
  if ((method == 4 || method == 6) && luts->primary->outChannels != 8) return RC_BAD_ARG1;

  void* address = nullptr;
  MemHandle handle = 0;
  const int32_t allocated = AllocLocked(sizeof(HalftoneInstance), true, &address, &handle);
  if (allocated != RC_OK) return allocated;
  auto* record = static_cast<HalftoneInstance*>(address);
  *instance = record;
  record->selfHandle = handle;

  record->params = *params;
  if ((record->params.inputFormat == 0) != (method == 0)) {
    return Discard(record, instance, RC_BAD_ARG1);
  }
  record->luts[0] = *luts->primary;
  *firstResource = luts->primary->halftoneResource;
  if (luts->secondary != nullptr) {
    record->luts[1] = *luts->secondary;
    record->lutCount = 2;
  } else {
    record->lutCount = 1;
  }
  // The band limit and its write-back: see HalftoneInstance.
  record->params.rowWidth = WrapAdd(record->params.rowWidth, 1);
  // The record is zero-filled, so its 36 block slots start clear.
  record->replicate = 1;
  record->simdTarget = BestSimdTarget();

  if (record->params.pixelRepeat == -1 && record->params.extensionTag != kExtensionTag) {
    return Discard(record, instance, RC_UNSUPPORTED);
  }
  if (ChooseMode(record->params, &record->mode) != RC_OK) {
    return Discard(record, instance, RC_UNSUPPORTED);
  }
  record->engine = EngineOfMode(record->mode);
  record->bandLimits = record->engine->bandLimits;
  if (DeriveFinalResourceId(record->luts[0], method, &record->finalResourceId) != RC_OK) {
    return Discard(record, instance, RC_BAD_RESOURCE);
  }
  return RC_OK;
}

int32_t HalftoneDeleteImpl(HalftoneInstance* instance) {
  for (MemBlock& block : instance->blocks) {
    if (block.handle == 0 || block.ptr == nullptr) continue;
    if (MemUnlock(block.handle) != 0) return RC_UNLOCK_FAILED;
    block.ptr = nullptr;
  }
  int32_t result = RC_OK;
  for (MemBlock& block : instance->blocks) {
    if (block.handle == 0) continue;
    // A block that could not be freed keeps its handle, so that nothing is
    // lost track of; the pass goes on with the other slots.
    if (MemFree(block.handle) != 0) {
      result = RC_FREE_FAILED;
    } else {
      block.handle = 0;
    }
  }
  // After a failed release the record stays allocated with every block it
  // still holds, so that a second call can finish the work.
  if (result != RC_OK) return result;
  const MemHandle self = instance->selfHandle;
  if (MemUnlock(self) != 0) return RC_UNLOCK_FAILED;
  if (MemFree(self) != 0) return RC_FREE_FAILED;
  return RC_OK;
}

}  // namespace pzn
