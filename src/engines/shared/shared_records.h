// Resource records and table builders shared by the halftone engines.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "engines/shared/instance.h"

namespace pzn {

// Block slots of the instance.
int32_t AllocBlock(HalftoneInstance* instance, int slot, int32_t size, bool zeroFill);
void ViewBlock(HalftoneInstance* instance, int slot, void* ptr, MemHandle handle, int32_t size);

// The auxiliary block of a colour table, bounded by its size when the block
// is one of the memory layer's (as every block the library builds is); a
// caller's block of unknown size is read by its structure alone.
ResourceView AuxBlockView(const CmLut& lut);

// tag is a byte count followed by that many bytes.
bool MatchTag(const uint8_t* tag, const ResourceView& data);

// The DotSplitTable tag bytes FB 69 F7 DC, length-prefixed for MatchTag.
extern const uint8_t kSplitTableTag[5];

int32_t ReadResourceIdList(int16_t destination[16], const ResourceView& data);
int32_t PickResourceByResolution(int32_t* number, const int16_t resourceIds[16], int32_t hRes,
                                 int32_t vRes);
// 1 when the header is valid (count written), 0 otherwise.
int CheckSplitTableHeader(const ResourceView& data, int32_t* count);
int32_t ReadPatternMatrix(HalftoneInstance* instance, const ResourceView& data, int32_t* width,
                          int32_t* height, int32_t* cells, int matrixSlot, int companionSlot);
int32_t AllocErrorRows(HalftoneInstance* instance, int firstSlot, int rowCount, int32_t width);
int32_t AllocAttributeRow(HalftoneInstance* instance, int slot, uint8_t** row, int32_t width,
                          int32_t pixelRepeat);
int32_t AllocTableGroup(HalftoneInstance* instance, int firstSlot, int32_t extraUnits);
// destination: 256 entries of {node index, weight}.
void BuildNodeWeights(uint8_t destination[512], const uint8_t* nodeValues);
void BuildRampTable(int engineKind, int32_t method, const CmLut& lut, int16_t destination[256]);

}  // namespace pzn
