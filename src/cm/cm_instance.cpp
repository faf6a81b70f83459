// Creation and deletion of the colour-conversion instance.
#include "cm/cm_instance.h"

#include <cstring>

#include "api/memory.h"
#include "cm/cm_api.h"
#include "cm/ink_control/ink_control.h"

namespace pzn {
namespace {

// The blocks CmNew obtains, in order; a failed creation releases what it
// already holds.
struct NewBlocks {
  // Entries below held are the blocks obtained so far; handles and addresses share the same index.
  MemHandle handles[5] = {};
  void* addresses[5] = {};
  int held = 0;

  // held advances only on success, so ReleaseAll never touches the entry that failed. There is
  // room for five blocks, and no check for a sixth.
  int32_t Take(uint32_t size) {
    const int32_t rc = AllocLocked(size, true, &addresses[held], &handles[held]);
    if (rc == RC_OK) ++held;
    return rc;
  }
  // Releases in reverse order and ignores the release codes, so the caller can return the error
  // that stopped the creation.
  void ReleaseAll() {
    while (held > 0) ReleaseLocked(handles[--held]);
  }
};

// colourVariant overrides nameCIndex: index 2 gives 4, but with variant 4 the result is 0, and
// nameCIndex is then reset in the settings passed in.
int16_t NameCSelector(CmSettings* settings) {
  int16_t selector = static_cast<int16_t>(settings->nameCIndex);
  if (settings->nameCIndex == 2) selector = 4;
  if (settings->colourVariant == 1) {
    selector = 4;
  } else if (settings->colourVariant == 4) {
    selector = 0;
    settings->nameCIndex = 0;
  }
  return selector;
}

// Releases one block if its handle is set; 0 handles are views or absent.
int32_t ReleaseIfHeld(MemHandle handle) { return handle != 0 ? ReleaseLocked(handle) : RC_OK; }

}  // namespace

int32_t CmNewImpl(const CmSettings* settings, const HalftoneParams* params, int32_t* nextResource,
                  CmInstance** instance) {
  *nextResource = 0;
  NewBlocks blocks;
  // The position of each size is the index used below to pick up its handle and address, so the
  // two must be changed together.
  const uint32_t sizes[5] = {sizeof(CmInstance), sizeof(CmLut), sizeof(ExtraTable),
                             sizeof(ExtraTable), sizeof(CurveSet)};
  for (const uint32_t size : sizes) {
    const int32_t rc = blocks.Take(size);
    if (rc != RC_OK) {
      blocks.ReleaseAll();
      return rc;
    }
  }
  // The blocks are zero-filled, so whatever is not set here starts as 0 or null. CmDeleteImpl
  // depends on that to skip buffers that were never obtained.
  auto* created = static_cast<CmInstance*>(blocks.addresses[0]);
  created->selfHandle = blocks.handles[0];
  created->lut = static_cast<CmLut*>(blocks.addresses[1]);
  created->lutHandle = blocks.handles[1];
  created->lut->selfHandle = blocks.handles[1];
  created->lut->dutyC = created->lut->dutyM = created->lut->dutyY = created->lut->dutyK = 1.0f;
  created->extraTableA = {blocks.handles[2], static_cast<ExtraTable*>(blocks.addresses[2])};
  created->extraTableB = {blocks.handles[3], static_cast<ExtraTable*>(blocks.addresses[3])};
  created->lut->curveSetHandle = blocks.handles[4];
  created->lut->curveSet = static_cast<CurveSet*>(blocks.addresses[4]);

  std::memcpy(&created->settings, settings, sizeof created->settings);
  std::memcpy(&created->params, params, sizeof created->params);
  // Changes only the instance's copies, and must come before NameCSelector, which reads
  // nameCIndex: paramKind 0 thus leads to selector 4 unless colourVariant is 4.
  if (created->params.paramKind == 0) {
    created->params.paramKind = 3;
    created->settings.nameCIndex = 2;
  }
  created->nameCSel = NameCSelector(&created->settings);
  created->state = 1;
  *instance = created;
  return RC_OK;
}

int32_t CmDeleteImpl(CmInstance* instance) {
  if (instance->inkControl != nullptr) {
    ReleaseInkControl(instance->inkControl);
    instance->inkControl = nullptr;
  }
  CmLut* lut = instance->lut;
  const CurveSet* curves = lut->curveSet;
  // All handles are gathered before the first release because they are stored inside the very
  // blocks being freed. The instance's own block goes last.
  const MemHandle blocks[] = {
      lut->gridDataHandle,
      curves != nullptr ? curves->valuesHandle : 0,
      lut->curveSetHandle,
      lut->auxBlockHandle,
      instance->lutHandle,
      instance->extraTableA.table->dataHandle,
      instance->extraTableB.table->dataHandle,
      instance->extraTableA.handle,
      instance->extraTableB.handle,
      instance->selfHandle,
  };
  for (const MemHandle handle : blocks) {
    const int32_t rc = ReleaseIfHeld(handle);
    // The first failure ends the deletion with its code, and the blocks after it in the list are
    // not released.
    if (rc != RC_OK) return rc;
  }
  return RC_OK;
}

CmLut* CmGetLutImpl(CmInstance* instance) { return instance->lut; }

}  // namespace pzn
