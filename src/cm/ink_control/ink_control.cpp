/*
 * Drives the ink correction as a sequence of steps, one resource per call. StartInkControl creates
 * the record and asks for the channel map; each InkControlStep handles the resource asked for
 * last, sets the next step and writes the next number. After the reference data the path splits:
 * below index version 500 through the ink index, otherwise through the drop sizes in dual mode or
 * straight to the curves. The curve step, an error or a mismatch in ink count ends the sequence
 * with -1.
 */
#include "cm/ink_control/ink_control.h"

#include "api/memory.h"
#include "cm/index/profile_index.h"
#include "cm/ink_control/ink_channel_map.h"
#include "cm/ink_control/ink_control_record.h"
#include "cm/ink_control/ink_correction.h"
#include "cm/ink_control/ink_drop_sizes.h"
#include "cm/ink_control/ink_printer_ids.h"
#include "cm/ink_control/ink_reference_binary.h"
#include "cm/ink_control/ink_reference_text.h"
#include "cm/option_list.h"

namespace pzn {
namespace {

// The first two are full resource numbers, while kInkIndexOffset is added to resourceBase: a base
// of 2000 gives 2900.
constexpr int32_t kChannelMapResource = 980;
constexpr int32_t kReferenceResource = 990;
constexpr int32_t kInkIndexOffset = 900;
constexpr int32_t kFirstChunkedIndexVersion = 500;

enum Step : int32_t {
  kDone = 0,
  kChannelMap = 1,
  kReference = 2,
  kInkIndex = 3,
  kDropSizes = 4,
  kCurves = 10,
};

// With step at kDone, a further InkControlStep lands in its default case and returns
// RC_BAD_RESOURCE.
int32_t Finish(InkControl* record, int32_t* nextResource, int32_t rc) {
  record->step = kDone;
  *nextResource = -1;
  return rc;
}

int32_t ReferenceStep(InkControl* record, const ResourceView& resource, int32_t* nextResource) {
  uint8_t first;
  if (!resource.U8(0, &first)) return Finish(record, nextResource, RC_BAD_RESOURCE);
  const int32_t rc = IsBinaryReference(first) ? ReadBinaryReference(resource, record)
                                              : ReadReferenceText(resource, record);
  if (rc != RC_OK) return Finish(record, nextResource, rc);
  // The correction indexes printer numbers, reference numbers and curves by ink position, so
  // unequal counts end the sequence with RC_OK and leave the table uncorrected.
  if (record->tableIds.count != record->printerIdLength) {
    return Finish(record, nextResource, RC_OK);
  }
  const CmInstance& instance = *record->instance;
  const bool dual = record->correctionMode == kDualMode;
  record->step = kInkIndex;
  if (instance.indexVersion < kFirstChunkedIndexVersion) {
    if (dual) return Finish(record, nextResource, RC_BAD_RESOURCE);
    *nextResource = instance.resourceBase + kInkIndexOffset;
  } else if (dual) {
    record->step = kDropSizes;
    *nextResource = record->lut->halftoneFinalResource;
  } else {
    record->step = kCurves;
    *nextResource = instance.resourceBase + instance.inkTableOffset;
  }
  return RC_OK;
}

// The ink index table selects its row for a copy of the instance, so the
// instance's own selection stays as it is.
int32_t InkIndexStep(InkControl* record, const ResourceView& resource, int32_t* nextResource) {
  record->step = kCurves;
  CmInstance copy = *record->instance;
  // Matters when inputFormat is not 0: rows must then have nameC position 0. For inputFormat 0
  // ReadProfileIndex sets nameCSel itself.
  copy.nameCSel = 0;
  // A positive result is used as the curve resource's number as it is, without resourceBase.
  const int32_t profileId = ReadProfileIndex(&copy, resource);
  if (profileId == 0) return Finish(record, nextResource, RC_BAD_RESOURCE);
  if (profileId < 0) return Finish(record, nextResource, RC_ALLOC_FAILED);
  *nextResource = profileId;
  return RC_OK;
}

int32_t DropSizeStep(InkControl* record, const ResourceView& resource, int32_t* nextResource) {
  const int32_t rc = ReadDropSizes(resource, record);
  if (rc != RC_OK) return Finish(record, nextResource, rc);
  const CmInstance& instance = *record->instance;
  record->step = kCurves;
  *nextResource = instance.resourceBase + instance.inkTableOffset;
  return RC_OK;
}

}  // namespace

int32_t StartInkControl(CmInstance* instance, int32_t* nextResource, InkControl** slot) {
  *nextResource = -1;
  *slot = nullptr;
  void* address = nullptr;
  MemHandle handle = 0;
  // ReleaseInkControl tests the handles against 0, so the record has to start zeroed.
  int32_t rc = AllocLocked(sizeof(InkControl), true, &address, &handle);
  if (rc != RC_OK) return rc;
  auto* record = static_cast<InkControl*>(address);
  record->selfHandle = handle;
  record->correctionMode = kSingleMode;
  record->instance = instance;
  // Identity mapping, which stays for every entry the channel map resource does not write.
  for (int32_t i = 0; i < kMaxInks; ++i) record->channelMap[i] = static_cast<uint8_t>(i);
  *slot = record;
  const auto* ids =
      static_cast<const uint8_t*>(FindOption(instance->settings.options, kOptionInkIds));
  // Without usable ids the record is still left in *slot with nothing to ask for, so the caller
  // must release it.
  if (ids == nullptr || !ReadPrinterIds(ids, record)) return RC_OK;
  // One 256-byte curve per ink: four inks take 1024 bytes.
  rc = AllocLocked(static_cast<uint32_t>(record->printerIdLength * kCurveLength), false, &address,
                   &record->curveBufferHandle);
  if (rc != RC_OK) {
    ReleaseInkControl(record);
    *slot = nullptr;
    return rc;
  }
  record->curveBuffer = static_cast<uint8_t*>(address);
  record->lut = instance->lut;
  record->step = kChannelMap;
  *nextResource = kChannelMapResource;
  return RC_OK;
}

int32_t InkControlStep(InkControl* record, const ResourceView& resource, int32_t* nextResource) {
  switch (record->step) {
    case kChannelMap: {
      const int32_t rc = ReadChannelMap(resource, record);
      if (rc != RC_OK) return Finish(record, nextResource, rc);
      record->step = kReference;
      *nextResource = kReferenceResource;
      return RC_OK;
    }
    case kReference:
      return ReferenceStep(record, resource, nextResource);
    case kInkIndex:
      return InkIndexStep(record, resource, nextResource);
    case kDropSizes:
      return DropSizeStep(record, resource, nextResource);
    case kCurves:
      return Finish(record, nextResource, ApplyInkCorrection(resource, record));
    default:
      return Finish(record, nextResource, RC_BAD_RESOURCE);
  }
}

void ReleaseInkControl(InkControl* record) {
  if (record == nullptr) return;
  if (record->scratchHandle != 0) ReleaseLocked(record->scratchHandle);
  if (record->curveBufferHandle != 0) ReleaseLocked(record->curveBufferHandle);
  // selfHandle goes last because the other handles are read from the block it frees.
  ReleaseLocked(record->selfHandle);
}

}  // namespace pzn
