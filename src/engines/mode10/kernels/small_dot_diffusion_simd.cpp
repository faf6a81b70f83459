// The small-dot pass with a dot's four error lanes in one vector: the
// arithmetic of the plain pass, lane for lane, with its branches on each
// ink's history and dot turned into masks; ink 2's lane takes its dot from
// the ordered dither alone. Light inks that printed spread further than a
// vector reaches; they are rare and go to the plain spread.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/mode10/kernels/small_dot_diffusion_simd.cpp"
#include <algorithm>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
// Included again for each target.
#include "engines/mode10/kernels/small_dot_diffusion.h"
#include "engines/mode10/kernels/spread_patterns.h"
#include "engines/shared/simd_dispatch.h"

HWY_BEFORE_NAMESPACE();
namespace pzn::mode10::HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// A vector of one lane holds no dot's lanes.
void DiffuseChunk(const DiffusionTables& tables, DiffusionState& state, DotChunk& chunk) {
  DiffuseChunkPlain(tables, state, chunk);
}
#else
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using Lanes = hn::FixedTag<int32_t, kErrorLanes>;
using LaneBytes = hn::FixedTag<uint32_t, kErrorLanes>;
using Vec = hn::Vec<Lanes>;

constexpr int32_t kFullDot = 255;

const int32_t* LevelWords(const InkLevel& level) {
  return reinterpret_cast<const int32_t*>(&level);
}

// The new carry and own cell of a dot's lanes.
struct CarryAndOwn {
  Vec carry;
  Vec own;
};

// The lanes where a light ink printed take the further spread of the plain
// pass, after the vector spread left their cells as if no error were
// spread (the own cell holding the carry). Given the vector pass's carry
// and own cell, returns them with those lanes' new values. By value, so
// that the loop's stay in registers.
HWY_NOINLINE CarryAndOwn SpreadLightLanes(const InkLevel* levels, uint32_t amounts, bool oddCell,
                                          int32_t* cell, Vec eightLevelTotal, Vec scaledCell,
                                          Vec printed, Vec lightLanes, Vec oldCarry,
                                          CarryAndOwn vectorPass) {
  const Lanes d;
  const Vec total = hn::Add(hn::ShiftRight<3>(eightLevelTotal), scaledCell);
  const Vec error = hn::Sub(total, hn::And(printed, hn::Set(d, kFullDot)));
  alignas(16) int32_t errors[kErrorLanes];
  alignas(16) int32_t light[kErrorLanes];
  alignas(16) int32_t carries[kErrorLanes];
  alignas(16) int32_t oldCarries[kErrorLanes];
  alignas(16) int32_t owns[kErrorLanes];
  hn::Store(error, d, errors);
  hn::Store(lightLanes, d, light);
  hn::Store(vectorPass.carry, d, carries);
  hn::Store(oldCarry, d, oldCarries);
  hn::Store(vectorPass.own, d, owns);
  for (int lane = 0; lane < kErrorLanes; ++lane) {
    if (light[lane] == 0) continue;
    const uint32_t level = amounts >> (8 * lane) & 0xFFu;
    carries[lane] = SpreadLightInkError(cell + lane, errors[lane], SmallAmount(levels[level]),
                                        oddCell, oldCarries[lane]);
    owns[lane] = cell[kDotStep + lane];
  }
  return CarryAndOwn{hn::Load(d, carries), hn::Load(d, owns)};
}

}  // namespace

void DiffuseChunk(const DiffusionTables& tables, DiffusionState& state, DotChunk& chunk) {
  const Lanes d;
  const LaneBytes du;
  // Ink 2's lane takes its small dots from the ordered dither.
  alignas(16) static constexpr int32_t kDitheredLane[kErrorLanes] = {0, 0, -1, 0};
  const Vec ditheredLane = hn::Load(d, kDitheredLane);
  const Vec lowHalf = hn::Set(d, 0xFFFF);
  const Vec eightFullDots = hn::Set(d, 8 * kFullDot);
  const Vec historyNewest = hn::Set(d, static_cast<int32_t>(kHistoryNewest));
  const Vec zero = hn::Zero(d);

  // Held in locals: the stores into the error cells could alias the tables.
  const InkLevel* const levels = tables.levels->diffused;
  const InkLevel* const dithered = tables.levels->dithered;
  const InkCells* const inkCells = tables.columns->inkCells;
  const ThresholdModulation* const modulations = tables.columns->modulation;
  const DitherColumn* const dither = tables.columns->dither;
  const uint32_t firstDot = chunk.firstDot;
  const int32_t count = chunk.count;
  Vec carry = hn::LoadU(d, state.carry);
  Vec history = hn::BitCast(d, hn::LoadU(du, state.history));
  int32_t* cell = tables.errorCells + kDotStep * firstDot;
  if (chunk.blankDots == count) {
    // Nothing prints, and every dot drops the error waiting for it: the
    // first takes the carry, the others none. The histories stand still.
    hn::StoreU(carry, d, cell);
    std::fill(cell + kDotStep, cell + kDotStep * count, 0);
    std::fill(chunk.planeCodes, chunk.planeCodes + count,
              PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot));
    hn::StoreU(zero, d, state.carry);
    return;
  }
  Vec own = hn::LoadU(d, cell);
  // Run by run between the blank dots, so that the loop over a run's dots
  // tests none of them.
  const int32_t* nextBlank = chunk.blankDotList;
  int32_t i = 0;
  for (;;) {
    const int32_t runEnd = std::min(*nextBlank, count);
    for (; i < runEnd; ++i, cell += kDotStep) {
      // The inks' level records, one field a vector.
      const uint32_t amounts = chunk.amounts[i];
      // The records need not lie on 16 bytes in the instance's block.
      const Vec ink0 = hn::LoadU(d, LevelWords(levels[amounts & 0xFFu]));
      const Vec ink1 = hn::LoadU(d, LevelWords(levels[amounts >> 8 & 0xFFu]));
      const Vec ink2 = hn::LoadU(d, LevelWords(dithered[amounts >> 16 & 0xFFu]));
      const Vec ink3 = hn::LoadU(d, LevelWords(levels[amounts >> 24]));
      const Vec firstHalves01 = hn::InterleaveLower(d, ink0, ink1);
      const Vec firstHalves23 = hn::InterleaveLower(d, ink2, ink3);
      const Vec secondHalves01 = hn::InterleaveUpper(d, ink0, ink1);
      const Vec secondHalves23 = hn::InterleaveUpper(d, ink2, ink3);
      const Vec largeMedium = hn::ConcatLowerLower(d, firstHalves23, firstHalves01);
      const Vec smallDotLimit = hn::ConcatUpperUpper(d, firstHalves23, firstHalves01);
      const Vec eightLevelTotal = hn::ConcatLowerLower(d, secondHalves23, secondHalves01);
      const Vec flags = hn::ConcatUpperUpper(d, secondHalves23, secondHalves01);

      const uint32_t column = (firstDot + static_cast<uint32_t>(i)) & kRowColumnMod;
      const Vec matrixCell = hn::Load(d, inkCells[column].lane);
      // Masks of all ones where true. Cells and cell counts are below 2^16,
      // so the signed comparisons are the unsigned ones.
      const Vec large = hn::VecFromMask(d, hn::Lt(matrixCell, hn::And(largeMedium, lowHalf)));
      const Vec largeMediumCells = hn::BitCast(d, hn::ShiftRight<16>(hn::BitCast(du, largeMedium)));
      const Vec largeOrMedium = hn::VecFromMask(d, hn::Lt(matrixCell, largeMediumCells));
      // Masks are -1 where true: large dots take 1 + 2, medium ones 2.
      const Vec largeMediumCode =
          hn::Sub(hn::Sub(zero, large), hn::Add(largeOrMedium, largeOrMedium));
      history = hn::Or(hn::ShiftRight<1>(history), hn::And(flags, historyNewest));
      // Histories are 0 to 31, so the signed comparison tells which are not 0.
      const Vec diffusing = hn::VecFromMask(d, hn::Gt(history, zero));

      // The light-spread flag is the sign bit.
      const Vec noDot = hn::BroadcastSignBit(flags);
      // What does not wait for the own cell, so that the chain from one
      // dot's cell to the next dot's stays short: total reaches the threshold
      // where scaledCell exceeds the modulated limit (neither side comes near
      // overflowing), and the lanes that spread an error here.
      const Vec limit = hn::Add(smallDotLimit, hn::Load(d, modulations[column].lane));
      const Vec smallDotCandidates = hn::AndNot(largeOrMedium, diffusing);
      // Ink 2's limit field holds its cells of all sizes.
      const Vec ditheredSmallDot = hn::And(hn::AndNot(largeOrMedium, ditheredLane),
                                           hn::VecFromMask(d, hn::Lt(matrixCell, smallDotLimit)));
      const Vec lightCandidates = hn::And(noDot, diffusing);
      const Vec denseDiffusing = hn::AndNot(noDot, diffusing);
      const Vec eightTotalLessFullDot = hn::Sub(eightLevelTotal, eightFullDots);

      // Division by 32 rounding toward zero, as the plain pass divides: a
      // negative cell gains 31 first.
      const Vec rounding =
          hn::BitCast(d, hn::ShiftRight<27>(hn::BitCast(du, hn::BroadcastSignBit(own))));
      const Vec scaledCell = hn::ShiftRight<5>(hn::Add(own, rounding));
      const Vec eightScaledCell = hn::ShiftLeft<3>(scaledCell);
      const Vec reached = hn::VecFromMask(d, hn::Gt(scaledCell, limit));
      const Vec smallDot = hn::And(reached, smallDotCandidates);
      const Vec printed = hn::Or(largeOrMedium, smallDot);
      const Vec light = hn::And(printed, lightCandidates);
      // Eight times the error spread here: a dot that printed spreads
      // total - 255 unless its ink is light (the light lanes spread further,
      // below); one that did not spreads total.
      const Vec half =
          hn::IfThenElse(hn::MaskFromVec(printed),
                         hn::And(hn::Add(eightTotalLessFullDot, eightScaledCell), denseDiffusing),
                         hn::And(hn::Add(eightLevelTotal, eightScaledCell), diffusing));
      // A scaled cell is within 2^26 of 0, so eight errors stay within 2^30
      // and halving them gives four errors exactly.
      const Vec quarter = hn::ShiftRight<1>(half);

      // The dense spread, or the no-dot one where the ink is light (the
      // light lanes that printed spread nothing here).
      const Vec next = hn::Add(hn::LoadU(d, cell + kDotStep), half);
      hn::StoreU(next, d, cell + kDotStep);
      hn::StoreU(hn::Add(hn::LoadU(d, cell + 2 * kDotStep), quarter), d, cell + 2 * kDotStep);
      hn::StoreU(hn::Add(hn::LoadU(d, cell - 2 * kDotStep), quarter), d, cell - 2 * kDotStep);
      const Vec behind = hn::Add(quarter, hn::And(quarter, noDot));
      hn::StoreU(hn::Add(hn::LoadU(d, cell - kDotStep), behind), d, cell - kDotStep);
      hn::StoreU(hn::Add(half, carry), d, cell);
      const Vec oldCarry = carry;
      carry = hn::AndNot(noDot, quarter);
      own = next;
      if (!hn::AllFalse(d, hn::MaskFromVec(light))) [[unlikely]] {
        const CarryAndOwn spread =
            SpreadLightLanes(levels, amounts, dither[column].oddCell != 0, cell, eightLevelTotal,
                             scaledCell, printed, light, oldCarry, CarryAndOwn{carry, own});
        carry = spread.carry;
        own = spread.own;
      }

      // A small dot (-1) comes only where there is no large or medium one.
      const Vec codes = hn::Sub(largeMediumCode, hn::Or(smallDot, ditheredSmallDot));
      const auto codeBytes = hn::U8FromU32(hn::BitCast(du, codes));
      chunk.planeCodes[i] = hn::GetLane(hn::BitCast(hn::FixedTag<uint32_t, 1>(), codeBytes));
    }
    if (i == count) break;
    // Dot i is blank: nothing prints here, and the error waiting for it is
    // dropped.
    ++nextBlank;
    hn::StoreU(carry, d, cell);
    carry = zero;
    own = hn::LoadU(d, cell + kDotStep);
    chunk.planeCodes[i] = PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot);
    ++i;
    cell += kDotStep;
  }
  hn::StoreU(carry, d, state.carry);
  hn::StoreU(hn::BitCast(du, history), du, state.history);
}
#endif

}  // namespace pzn::mode10::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace pzn::mode10 {

// A dot's four lanes fill a 128-bit vector and no more: AVX-512 gains
// nothing over AVX2, whose code runs there too.
DiffusionKernel SimdDiffusionKernel(SimdTarget target) {
  return ChooseSimdVariant(target, DiffuseChunkPlain, PZN_SIMD_VARIANT_SSE4(DiffuseChunk),
                           PZN_SIMD_VARIANT_AVX2(DiffuseChunk),
                           PZN_SIMD_VARIANT_AVX2(DiffuseChunk));
}

}  // namespace pzn::mode10
#endif
