// The colour-conversion resource sequence: profile index table, optional
// resources, colour table, then the ink-control tail.
#include "cm/cm_api.h"
#include "cm/cm_instance.h"
#include "cm/index/profile_index.h"
#include "cm/ink_control/ink_control.h"
#include "cm/option_list.h"
#include "cm/post_process/post_process.h"
#include "cm/tables/table_readers.h"

namespace pzn {
namespace {

constexpr uint8_t kChunkedFormat = '5';
// Zero-based offset, so a bounded resource needs at least 16 bytes to have a format.
constexpr size_t kFormatByte = 15;

// The value is the kind of resource the next call must bring. InkControlResourceStep counts on
// past kInkControl, so 6 and everything above it land in the default case of RouteStep.
enum State : int32_t {
  kIndexTable = 1,
  kFirstOptional = 2,
  kSecondOptional = 3,
  kGamma = 4,
  kColourTable = 5,
  kInkControl = 6,
};

// An option that is absent reads as 0, the same as one present with value 0.
uint8_t OptionByte(const OptionList* options, int32_t key) {
  const void* value = FindOption(options, key);
  return value != nullptr ? *static_cast<const uint8_t*>(value) : 0;
}

// The resource number of the first optional table, or 0 when the caller
// does not enable it (optionalTable1 then becomes -1).
int32_t FirstOptionalNumber(CmInstance* instance) {
  const OptionList* options = instance->settings.options;
  if (OptionByte(options, kOptionFirstTableEnable) == 0) {
    instance->optionalTable1 = -1;
    return 0;
  }
  const uint8_t choice = OptionByte(options, kOptionFirstTableOffset);
  // Choices 2 and 3 pick the second and third offset, and any other value the first. With
  // optionalTable1 = 500, choice 2 and optionalOffsets[1] = 10, the resource asked for is 510.
  const int32_t offset = choice == 2   ? instance->optionalOffsets[1]
                         : choice == 3 ? instance->optionalOffsets[2]
                                       : instance->optionalOffsets[0];
  return instance->optionalTable1 + offset;
}

void ContinueAfterGamma(CmInstance* instance, int32_t* nextResource) {
  instance->state = kColourTable;
  *nextResource = instance->profileId;
}

// A resource number of -1 marks a table that isn't there. The Continue functions fall through to
// one another, so the state and the requested number always move together to the next resource
// that exists.
void ContinueAfterSecondOptional(CmInstance* instance, int32_t* nextResource) {
  if (instance->gammaResource != -1) {
    instance->state = kGamma;
    *nextResource = instance->gammaResource;
  } else {
    ContinueAfterGamma(instance, nextResource);
  }
}

void ContinueOptionalChain(CmInstance* instance, int32_t* nextResource) {
  if (instance->optionalTable2 != -1) {
    instance->state = kSecondOptional;
    *nextResource = instance->optionalTable2;
  } else {
    ContinueAfterSecondOptional(instance, nextResource);
  }
}

int32_t IndexTableStep(CmInstance* instance, const ResourceView& resource, int32_t* nextResource) {
  const int32_t profileId = ReadProfileIndex(instance, resource);
  instance->profileId = profileId;
  // Integer division drops the last three digits: profile 4321 gives base 4000.
  instance->resourceBase = profileId / 1000 * 1000;
  instance->state = kFirstOptional;
  // Has to follow ReadProfileIndex and precede the test below, since it may set optionalTable1 to
  // -1. The 0 it returns then also sends the sequence on to the second optional table.
  const int32_t firstOptional = FirstOptionalNumber(instance);
  if (instance->optionalTable1 != -1 && firstOptional != 0) {
    *nextResource = firstOptional;
  } else {
    ContinueOptionalChain(instance, nextResource);
  }
  // Judged last, so state and *nextResource are already written when an error is returned. A
  // profileId of 0 means a bad resource and a negative one a failed allocation; CmSetResourceImpl
  // then blocks further steps.
  if (profileId == 0) return RC_BAD_RESOURCE;
  return profileId < 0 ? RC_ALLOC_FAILED : RC_OK;
}

bool AsksForDutyCorrection(const CmInstance& instance) {
  const int32_t halftone = instance.lut->halftoneResource;
  return halftone >= 300 && halftone <= 399 && instance.params.reserved1 < 2 &&
         instance.params.paramKind == 3;
}

// Clearing the pointer keeps CmDeleteImpl from releasing the record a second time and makes
// RouteStep refuse any further resource.
void EndInkControl(CmInstance* instance) {
  ReleaseInkControl(instance->inkControl);
  instance->inkControl = nullptr;
}

// Reads the table first, then adjusts the grid and builds the curve, and only then starts the ink
// control, which decides through *nextResource whether more resources are wanted.
int32_t ColourTableStep(CmInstance* instance, const ResourceView& resource, int32_t* nextResource) {
  instance->state = kInkControl;
  uint8_t format;
  if (!resource.U8(kFormatByte, &format)) return RC_BAD_RESOURCE;
  instance->tableFormat = format;
  int32_t rc = format == kChunkedFormat ? ReadChunkedTable(instance, resource)
                                        : ReadStandardTable(instance, resource);
  if (rc != RC_OK) return rc;
  instance->pixelStride = 4;
  instance->inputOffset1 = 1;
  instance->inputOffset2 = 2;
  instance->inputOffset3 = 3;
  if (AsksForDutyCorrection(*instance)) {
    rc = DutyCorrectGrid(instance);
    if (rc != RC_OK) return rc;
  }
  rc = BuildGrayBlackCurve(instance);
  if (rc != RC_OK) return rc;
  rc = StartInkControl(instance, nextResource, &instance->inkControl);
  if (rc != RC_OK) return rc;
  // -1 says the ink control wants no resource, so its record is dropped at once and the sequence
  // is over.
  if (*nextResource == -1) EndInkControl(instance);
  return ApplyOutputScale(instance);
}

int32_t InkControlResourceStep(CmInstance* instance, const ResourceView& resource,
                               int32_t* nextResource) {
  ++instance->state;
  const int32_t rc = InkControlStep(instance->inkControl, resource, nextResource);
  // After a failure the record is released here, not left for deletion, and the ink control's own
  // code is returned.
  if (rc != RC_OK) {
    EndInkControl(instance);
    return rc;
  }
  // While another resource is wanted the step ends here; the output scale below is applied once
  // the last one has been taken in.
  if (*nextResource != -1) return RC_OK;
  EndInkControl(instance);
  return ApplyOutputScale(instance);
}

// For the optional and gamma resources the state moves on only after a successful read. On failure
// neither state nor *nextResource is changed.
int32_t RouteStep(CmInstance* instance, const ResourceView& resource, int32_t* nextResource) {
  switch (instance->state) {
    case kIndexTable:
      return IndexTableStep(instance, resource, nextResource);
    case kFirstOptional: {
      const int32_t rc = ReadOptionalTable(resource, instance->extraTableA.table);
      if (rc == RC_OK) ContinueOptionalChain(instance, nextResource);
      return rc;
    }
    case kSecondOptional: {
      const int32_t rc = ReadOptionalTable(resource, instance->extraTableB.table);
      if (rc == RC_OK) ContinueAfterSecondOptional(instance, nextResource);
      return rc;
    }
    case kGamma: {
      // The check receives only the resource, not the instance, so this step validates it and
      // stores nothing in the instance.
      const int32_t rc = CheckGammaResource(resource);
      if (rc == RC_OK) ContinueAfterGamma(instance, nextResource);
      return rc;
    }
    case kColourTable:
      return ColourTableStep(instance, resource, nextResource);
    default:
      // Once -1 has been written there is no ink-control record left and
      // nothing more to read.
      if (instance->inkControl == nullptr) return RC_BAD_RESOURCE;
      return InkControlResourceStep(instance, resource, nextResource);
  }
}

}  // namespace

int32_t CmSetResourceImpl(CmInstance* instance, const ResourceView& resource,
                          int32_t* nextResource) {
  // The first failure is final: even after RC_ALLOC_FAILED, each later call answers
  // RC_BAD_RESOURCE without looking at the resource.
  if (instance->stepFailed != 0) return RC_BAD_RESOURCE;
  const int32_t result = RouteStep(instance, resource, nextResource);
  if (result != RC_OK) instance->stepFailed = 1;
  return result;
}

}  // namespace pzn
