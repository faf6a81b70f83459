// Rebuilding a colour table's gray axis from the resource's black curve.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

// True for the table kinds whose gray axis may be rebuilt.
bool GrayRebuildKind(uint32_t tableKind);

// Nodes (j, j, j): 0 in every channel except blackIndex, which takes
// blackCurve[j], duty-corrected when dutyCorrect is set. Only nodes that
// exist on all three axes are touched. RC_BAD_RESOURCE when the duty curve
// cannot be divided by.
int32_t RebuildDiagonal(CmLut* lut, int32_t blackIndex, const uint8_t* blackCurve,
                        bool dutyCorrect);

// The first gridPoints[3] nodes of a four-input table: 0 in every channel
// except blackIndex, which takes blackCurve[l], duty-corrected when
// dutyCorrect is set.
int32_t RebuildBlackSlices(CmLut* lut, int32_t blackIndex, const uint8_t* blackCurve,
                           bool dutyCorrect);

// Standard four-input tables: the first gridPoints[3] nodes keep only their
// last channel, mapped through the inverse of the duty curve.
int32_t RebuildInverseDuty(CmLut* lut);

}  // namespace pzn
