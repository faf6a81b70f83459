// The wide kernel's row loop on SIMD windows: the same dots, errors and bits
// as the plain loop of plain_row_loop.h, without a branch on the dot's
// outcome.
//
// The plain loop adds each share straight into the error row, through a
// switch on the spread class; on a photo the class follows the random dot
// decision, so the switch mispredicts often, and the shifted, overlapping
// stores of neighbouring dots cannot be forwarded to the loads that follow.
// Here the cells a dot can reach live in registers instead (spread_lanes.h):
//   ahead    the error of the dots still to come in this row, lane 0 being
//            the next dot; what a dot passes to the very next one is added
//            in a scalar (pending), so that the next dot reads its sum
//            without waiting for the lanes
//   behind   the next row's error behind the dot; the lane leaving the
//            window is final (no dot reaches further back) and is stored
// Every dot multiplies its error by its class's lanes, whatever the class,
// and moves both windows one lane along the row; the dot's own cell (with
// the carry from the previous dot) enters the behind window as it moves.
// Additions wrap, as the plain loop's do, so the sums in the cells are the
// same whatever order they are made in.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/onebit/kernels/row_diffusion_simd.cpp"
#include <type_traits>

#include "engines/onebit/kernels/dot_steps.h"
#include "engines/onebit/kernels/row_diffusion.h"
#include "engines/onebit/kernels/spread_lanes.h"
#include "engines/onebit/setup/tables.h"
#include "engines/shared/simd_dispatch.h"
#include "hwy/foreach_target.h"  // before highway.h
#include "hwy/highway.h"

#if PZN_SIMD_PASS
HWY_BEFORE_NAMESPACE();
namespace pzn::onebit::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Eight lanes where the target has them, four otherwise.
using LaneTag = hn::CappedTag<uint32_t, 8>;
using Lanes = hn::Vec<LaneTag>;
constexpr size_t kLanes = hn::MaxLanes(LaneTag());

// Lane i takes lane i + 1; the top lane takes lane 0 of next.
HWY_INLINE Lanes ShiftOneLane(Lanes v, Lanes next) {
#if HWY_MAX_BYTES == 16
  return hn::CombineShiftRightBytes<4>(LaneTag(), next, v);
#else
  // Across the two 128-bit blocks: the upper block of v meets the lower
  // block of next first.
  static_assert(kLanes == 8);
  const LaneTag d;
  return hn::CombineShiftRightBytes<4>(d, hn::ConcatLowerUpper(d, next, v), v);
#endif
}

// error * mul, shifted right arithmetically by shift where halves occur.
template <bool kHalves>
HWY_INLINE Lanes Shares(Lanes error, const uint32_t* mul, const uint32_t* shift) {
  const LaneTag d;
  const Lanes product = hn::Mul(error, hn::Load(d, mul));
  if constexpr (kHalves) {
    const hn::RebindToSigned<LaneTag> signedTag;
    return hn::BitCast(
        d, hn::BitCast(signedTag, product) >> hn::BitCast(signedTag, hn::Load(d, shift)));
  } else {
    return product;
  }
}

template <bool kHalves>
HWY_INLINE uint32_t ScalarShare(uint32_t error, ShareWeight weight) {
  if constexpr (kHalves) {
    return static_cast<uint32_t>(
        Sar(static_cast<int32_t>(error * weight.mul), static_cast<int>(weight.shift)));
  } else {
    return error * weight.mul;
  }
}

using WideLanes = std::remove_cvref_t<decltype(kWideLanes)>;
using ClassRecord = WideLanes::Lanes;

// The farthest dot still to come that a spread reaches.
constexpr int kReachAhead = 24;

// By dot level: the threshold, the ramp, and the offsets of the class
// records of a blank and of a dot.
struct LevelEntry {
  int16_t threshold;
  int16_t ramp;
  uint16_t noDotOffset;
  uint16_t dotOffset;
};

void FillLevelTable(const RowContext& row, LevelEntry (&table)[256]) {
  for (int32_t u = 0; u < 256; ++u) {
    LevelEntry& entry = table[u];
    entry.threshold = row.thresholds[u];
    entry.ramp = row.ramp[u];
    const auto noDotClass = static_cast<uint32_t>(ChooseWideClass(u, false, row.limits));
    const auto dotClass = static_cast<uint32_t>(ChooseWideClass(u, true, row.limits));
    entry.noDotOffset = static_cast<uint16_t>(WideLanes::OffsetOf(noDotClass));
    entry.dotOffset = static_cast<uint16_t>(WideLanes::OffsetOf(dotClass));
  }
}

// What a dot needs before its error is known. The levels, nodes and
// smoothing do not depend on the error, so a first pass plans a run of
// dots and the error pass reads one plan a dot: each pass then keeps its
// own few values in registers.
struct DotPlan {
  int32_t thresholdBelow;  // the dot's threshold minus 1
  int16_t level;
  int16_t ramp;
  uint16_t noDotOffset;
  uint16_t flipOffset;  // the dot's class offset xor noDotOffset
};

// Above any sum a dot can reach (the cells hold at most 2^31 in magnitude,
// a sum their 32nd part plus a level), and far from overflowing below it.
constexpr int32_t kNeverReached = 1 << 28;

constexpr uint32_t kPlannedDots = 256;

// The bits go into a word behind a marker bit: when the marker passes bit
// 7 the byte is complete. The first byte starts with its bits before the
// offset, which are kept (as BitPacker keeps them).
inline uint32_t BitWordStart(const uint8_t* output, int32_t bitOffset) {
  return (1u << bitOffset) | (static_cast<uint32_t>(output[0]) >> (8 - bitOffset));
}

// A byte the row does not fill keeps zeros after its last dot.
inline void FinishBitWord(uint8_t* output, uint32_t word) {
  if (word == 1) return;
  while (word < 0x100) word *= 2;
  *output = static_cast<uint8_t>(word);
}

template <bool kOneInputPerDot>
HWY_INLINE void PlanDots(const RowContext& row, const LevelEntry (&table)[256], uint32_t runStart,
                         uint32_t runLength, LevelSmoother& smoother, InputWalk& input,
                         DotPlan* plans) {
  constexpr uint32_t kNoInkOffset = WideLanes::OffsetOf(WideLanes::kNoInk);
  const uint16_t* const matrixRow = row.matrixRow;
  const uint32_t columnMask = row.matrixColumnMask;
  // With one input byte a dot, the byte of dot x is at x.
  const uint8_t* const inputByDot = row.input - row.start;
  for (uint32_t k = 0; k < runLength; ++k) {
    const uint32_t x = runStart + k;
    const uint8_t level = kOneInputPerDot ? inputByDot[x] : input.Level();
    if (!kOneInputPerDot) input.Step();
    const uint16_t matrixCell = matrixRow[x & columnMask];
    const int32_t u = smoother.Next(level, matrixCell, row.nodeWeights, row.blackLevels);
    const LevelEntry& entry = table[u];
    DotPlan& plan = plans[k];
    plan.level = static_cast<int16_t>(u);
    plan.ramp = entry.ramp;
    // A dot without ink never prints and takes the class that spreads
    // nothing.
    const bool inked = level != 0;
    plan.thresholdBelow =
        inked ? entry.threshold + ThresholdModulation(matrixCell) - 1 : kNeverReached;
    const uint32_t noDotOffset = inked ? entry.noDotOffset : kNoInkOffset;
    plan.noDotOffset = static_cast<uint16_t>(noDotOffset);
    plan.flipOffset = static_cast<uint16_t>(inked ? entry.dotOffset ^ noDotOffset : 0);
  }
}

template <bool kOneInputPerDot>
HWY_INLINE void DiffuseRowWindows(const RowContext& row) {
  constexpr const auto& spread = kWideLanes;
  constexpr bool kHalves = spread.halves;
  constexpr int kAheadRegs = spread.kAhead / static_cast<int>(kLanes);
  constexpr int kBehindRegs = spread.kBehind / static_cast<int>(kLanes);
  static_assert(spread.kAhead % kLanes == 0 && spread.kBehind % kLanes == 0);
  static_assert(spread.kBehind <= kMarginCells && kReachAhead <= kMarginCells);
  const LaneTag d;

  const uint32_t start = row.start;
  const uint32_t count = row.count;
  if (count == 0) {
    BitPacker(row.output, row.bitOffset).Finish();
    return;
  }
  LevelEntry table[256];
  FillLevelTable(row, table);
  DotPlan plans[kPlannedDots];
  LevelSmoother smoother;
  InputWalk input(row.input, row.pixelRepeat);

  // The error row as wrapping sums.
  uint32_t* const cells = reinterpret_cast<uint32_t*>(row.errorRow + kMarginCells);
  const uint8_t* const classBase = reinterpret_cast<const uint8_t*>(spread.classes);

  Lanes ahead[kAheadRegs];
  for (Lanes& lanes : ahead) lanes = hn::Zero(d);
  // The cells behind the first dot hold what earlier rows left there.
  uint32_t* const behindStart = cells + start - spread.kBehind;
  Lanes behind[kBehindRegs];
  for (int r = 0; r < kBehindRegs; ++r) behind[r] = hn::LoadU(d, behindStart + r * kLanes);
  // This row's error still to reach the dot, from the dots before it.
  uint32_t pending = 0;
  uint32_t carry = 0;
  uint8_t* output = row.output;
  uint32_t word = BitWordStart(output, row.bitOffset);

  const uint32_t end = start + count;
  for (uint32_t runStart = start; runStart != end;) {
    const uint32_t runLength = end - runStart < kPlannedDots ? end - runStart : kPlannedDots;
    PlanDots<kOneInputPerDot>(row, table, runStart, runLength, smoother, input, plans);

    for (uint32_t k = 0; k < runLength; ++k) {
      const uint32_t x = runStart + k;
      const DotPlan& plan = plans[k];
      const uint32_t rampU = static_cast<uint32_t>(plan.ramp);
      const int32_t s = WrapAdd(plan.level, Sar(static_cast<int32_t>(cells[x] + pending), 5));
      // s >= threshold, as a mask; neither side is near the int32 limits.
      const uint32_t dotMask = static_cast<uint32_t>(Sar(plan.thresholdBelow - s, 31));
      const ClassRecord& noDot =
          *reinterpret_cast<const ClassRecord*>(classBase + plan.noDotOffset);
      const ClassRecord& ifDot =
          *reinterpret_cast<const ClassRecord*>(classBase + (plan.noDotOffset ^ plan.flipOffset));
      const ClassRecord& lanes = *reinterpret_cast<const ClassRecord*>(
          classBase + (plan.noDotOffset ^ (plan.flipOffset & dotMask)));
      const uint32_t error = static_cast<uint32_t>(s) - (rampU & dotMask);
      // The next dot's share, from both outcomes at once so that it waits
      // on the decision only for the final pick.
      const uint32_t sumShare = static_cast<uint32_t>(s) * noDot.nextDotWeight;
      const uint32_t dotShare = (static_cast<uint32_t>(s) - rampU) * ifDot.nextDotWeight;
      const uint32_t nextShare = sumShare ^ ((dotShare ^ sumShare) & dotMask);

      // Lane 0 (the next dot) takes no share from the lanes: read before
      // they are added, it does not wait for them.
      pending = hn::GetLane(ahead[0]) + nextShare;
      const Lanes errorLanes = hn::Set(d, error);
      for (int r = 0; r < kAheadRegs; ++r) {
        ahead[r] = hn::Add(ahead[r], Shares<kHalves>(errorLanes, lanes.aheadMul + r * kLanes,
                                                     lanes.aheadShift + r * kLanes));
      }
      for (int r = 0; r < kAheadRegs; ++r) {
        ahead[r] = ShiftOneLane(ahead[r], r + 1 < kAheadRegs ? ahead[r + 1] : hn::Zero(d));
      }

      for (int r = 0; r < kBehindRegs; ++r) {
        behind[r] = hn::Add(behind[r], Shares<kHalves>(errorLanes, lanes.behindMul + r * kLanes,
                                                       lanes.behindShift + r * kLanes));
      }
      (cells + x)[-spread.kBehind] = hn::GetLane(behind[0]);
      const uint32_t own = ScalarShare<kHalves>(error, lanes.own) + (carry & lanes.carryKept);
      carry = ScalarShare<kHalves>(error, lanes.carry);
      const Lanes ownLanes = hn::Set(d, own);
      for (int r = 0; r < kBehindRegs; ++r) {
        behind[r] = ShiftOneLane(behind[r], r + 1 < kBehindRegs ? behind[r + 1] : ownLanes);
      }

      word = 2 * word + (dotMask & 1u);
      if (word >= 0x100) {
        *output++ = static_cast<uint8_t>(word);
        word = 1;
      }
    }
    runStart += runLength;
  }
  FinishBitWord(output, word);

  // The window behind now ends at the last dot's own cell, every lane
  // final; the last dot's carry has no cell in this row and is dropped.
  for (int r = 0; r < kBehindRegs; ++r) {
    hn::StoreU(behind[r], d, cells + end - spread.kBehind + r * kLanes);
  }
  // The error this row passes on past its last dot: the pending share of
  // the cell after it, then the ahead lanes, as far as a dot reaches.
  cells[end] += pending;
  uint32_t aheadCells[spread.kAhead];
  for (int r = 0; r < kAheadRegs; ++r) hn::StoreU(ahead[r], d, aheadCells + r * kLanes);
  for (int k = 0; k + 1 < kReachAhead; ++k) cells[end + 1 + k] += aheadCells[k];
}

}  // namespace

void DiffuseWideRowSimd(const RowContext& row) {
  if (row.pixelRepeat == 0) {
    DiffuseRowWindows<true>(row);
  } else {
    DiffuseRowWindows<false>(row);
  }
}

}  // namespace pzn::onebit::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
namespace pzn::onebit {

RowDiffusion SimdWideRowDiffusion(SimdTarget target) {
  return PZN_CHOOSE_SIMD(target, DiffuseWideRow, DiffuseWideRowSimd);
}

}  // namespace pzn::onebit
#endif
