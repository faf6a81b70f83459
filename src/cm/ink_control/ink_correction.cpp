/*
 * Turns identification differences into 256-byte curves in curveBuffer and runs the finished
 * colour table through them. ApplyInkCorrection first decides whether anything has to be
 * corrected, then checks the parameters, then builds all curves and only then changes the grid and
 * the CurveSet. That order matters because the table is changed in place: a failure after the
 * first write could not be undone. Curves are stored by output channel, so channelMap is needed
 * only while building them.
 */
#include "cm/ink_control/ink_correction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "api/wrapping.h"
#include "cm/grid_geometry.h"

namespace pzn {
namespace {

constexpr int32_t kMinValueBits = 8;
constexpr int32_t kMaxValueBits = 23;
constexpr int32_t kTopLevel = 255;

// The first 256 bytes of curve c, or null when c lies outside the
// resource (or before its start).
const uint8_t* CurveAt(const ResourceView& curves, int32_t c) {
  if (c < 0) return nullptr;
  const uint64_t offset = static_cast<uint64_t>(c) * kCurveLength;
  // Keeps the cast to size_t and the end of the curve in range where size_t is 32 bits wide.
  if (offset > SIZE_MAX - kCurveLength) return nullptr;
  if (!curves.Has(static_cast<size_t>(offset), kCurveLength)) return nullptr;
  return curves.data + offset;
}

// Example with lowestValue -200 and idStep 100: printer 160 against reference 100 gives 60 + 200 +
// 50 = 310, so curve 3; without the 50 it would be 2. The lower limit is applied last and wins if
// the limits cross. idStep must not be 0, which ApplyInkCorrection checks.
int32_t CurveNumber(const CorrectionParams& params, int32_t printerId, int32_t referenceId) {
  const int32_t offset = WrapAdd(WrapSub(printerId - referenceId, params.lowestValue), 50);
  const int32_t c = TruncDiv(offset, params.idStep);
  return std::max(std::min(c, params.rankUpperLimit), params.rankLowerLimit);
}

// Curves of channels no ink position maps to are left as the identity, so
// those channels pass through unchanged.
void FillIdentityCurves(InkControl* record) {
  for (int32_t k = 0; k < record->printerIdLength; ++k) {
    uint8_t* curve = record->curveBuffer + k * kCurveLength;
    for (int32_t v = 0; v < kCurveLength; ++v) curve[v] = static_cast<uint8_t>(v);
  }
}

// The curve of an ink position's channel, or null for a channel beyond
// the buffer.
uint8_t* MappedCurve(InkControl* record, int32_t r) {
  const int32_t channel = record->channelMap[r];
  if (channel >= record->printerIdLength) return nullptr;
  return record->curveBuffer + channel * kCurveLength;
}

// One ink at or beyond the range is enough, and then all inks get a curve. With a range of 5, a
// difference of 5 counts and 4 does not.
bool NeedsSingleCorrection(const InkControl& record) {
  const uint8_t* printer = record.printerIds.ids[0];
  const uint8_t* reference = record.tableIds.ids[0];
  for (int32_t r = 0; r < record.tableIds.count; ++r) {
    if (std::abs(printer[r] - reference[r]) >= record.correction.noCorrectionRange) return true;
  }
  return false;
}

// All sources are found before curveBuffer is written. If two positions map to the same channel,
// the later one's curve stays.
bool BuildSingleCurves(const ResourceView& curves, InkControl* record) {
  const uint8_t* sources[kMaxInks];
  for (int32_t r = 0; r < record->tableIds.count; ++r) {
    const int32_t c =
        CurveNumber(record->correction, record->printerIds.ids[0][r], record->tableIds.ids[0][r]);
    sources[r] = CurveAt(curves, c);
    if (sources[r] == nullptr) return false;
  }
  FillIdentityCurves(record);
  for (int32_t r = 0; r < record->tableIds.count; ++r) {
    uint8_t* target = MappedCurve(record, r);
    if (target != nullptr) std::memcpy(target, sources[r], kCurveLength);
  }
  return true;
}

// Dual mode: every level takes its entry from the curve its own mixed
// printer number chooses; the reference numbers are those of target 0.
bool BuildDualCurves(const ResourceView& curves, InkControl* record) {
  for (int32_t r = 0; r < record->tableIds.count; ++r) {
    for (int32_t i = 0; i < kCurveLength; ++i) {
      const int32_t c =
          CurveNumber(record->correction, record->levelIds[r][i], record->tableIds.ids[0][r]);
      // This pass proves that every curve exists, so the second one can index CurveAt's result
      // without a null check.
      if (CurveAt(curves, c) == nullptr) return false;
    }
  }
  FillIdentityCurves(record);
  for (int32_t r = 0; r < record->tableIds.count; ++r) {
    uint8_t* target = MappedCurve(record, r);
    if (target == nullptr) continue;
    for (int32_t i = 0; i < kCurveLength; ++i) {
      const int32_t c =
          CurveNumber(record->correction, record->levelIds[r][i], record->tableIds.ids[0][r]);
      target[i] = CurveAt(curves, c)[i];
    }
  }
  return true;
}

bool HasCurveValues(const CmLut& lut) {
  return lut.curveSet != nullptr && lut.curveSet->values != nullptr;
}

void CorrectGrid(const InkControl& record) {
  CmLut& lut = *record.lut;
  // outChannels is a divisor below, so 0 has to leave here.
  if (lut.gridData == nullptr || lut.outChannels == 0) return;
  const uint32_t channels = std::min(lut.outChannels, static_cast<uint32_t>(record.tableIds.count));
  const uint64_t nodes = GridBytes(lut) / lut.outChannels;
  for (uint64_t n = 0; n < nodes; ++n) {
    uint8_t* node = lut.gridData + n * lut.outChannels;
    for (uint32_t k = 0; k < channels; ++k)
      node[k] = record.curveBuffer[k * kCurveLength + node[k]];
  }
}

// A value v stands for the level v / 2^s; between two levels the curve is
// interpolated linearly.
uint16_t CorrectValue(const uint8_t* curve, uint16_t v, int32_t s) {
  const int32_t level = v >> s;
  // Entry 255 has no successor to interpolate towards, so it is used as it is.
  if (level >= kTopLevel) return static_cast<uint16_t>(curve[kTopLevel] << s);
  const int32_t fraction = v & ((1 << s) - 1);
  const int32_t base = curve[level] << s;
  if (fraction == 0) return static_cast<uint16_t>(base);
  // With s = 2, v = 10 is level 2 with fraction 2; curve entries 4 and 6 give 2 * 2 + 16 = 20,
  // which is level 5.
  return static_cast<uint16_t>((curve[level + 1] - curve[level]) * fraction + base);
}

void CorrectCurveSet(const InkControl& record) {
  CurveSet& set = *record.lut->curveSet;
  const int32_t s = set.valueBits - kMinValueBits;
  const int32_t channels = std::min(set.channels, record.tableIds.count);
  for (int32_t e = 0; e < set.entries; ++e) {
    uint16_t* values = set.values + e * set.channels;
    for (int32_t k = 0; k < channels; ++k) {
      values[k] = CorrectValue(record.curveBuffer + k * kCurveLength, values[k], s);
    }
  }
}

}  // namespace

int32_t ApplyInkCorrection(const ResourceView& curves, InkControl* record) {
  const bool dual = record->correctionMode == kDualMode;
  // Single mode may leave here before idStep is looked at; dual mode goes on to build its curves
  // whatever the differences are.
  if (!dual && !NeedsSingleCorrection(*record)) return RC_OK;
  if (record->correction.idStep == 0) return RC_BAD_RESOURCE;
  const bool correctsCurveSet = HasCurveValues(*record->lut) && record->tableIds.count > 0;
  if (correctsCurveSet) {
    // Below 8 bits the shift in CorrectCurveSet would be negative. The check stands here so that
    // it comes before CorrectGrid changes the first byte.
    const int32_t valueBits = record->lut->curveSet->valueBits;
    if (valueBits < kMinValueBits || valueBits > kMaxValueBits) return RC_BAD_RESOURCE;
  }
  const bool built = dual ? BuildDualCurves(curves, record) : BuildSingleCurves(curves, record);
  if (!built) return RC_BAD_RESOURCE;
  CorrectGrid(*record);
  if (correctsCurveSet) CorrectCurveSet(*record);
  return RC_OK;
}

}  // namespace pzn
