// The dot loop shared by the five kernels: reads the ink level of each dot,
// looks up its jittered shares and matrix offset, lets the kernel's cascade
// decide it and packs the two-bit codes.
#pragma once

#include <cstdint>

#include "engines/threesize/kernels/code_packing.h"
#include "engines/threesize/kernels/decision_core.h"
#include "engines/threesize/row_job.h"

namespace pzn::threesize {

// The threshold offset a matrix cell gives its dot.
constexpr int32_t ThresholdOffset(uint16_t cell) {
  const int32_t level = cell & 0xFE;
  if (level <= 7) return 24;
  if (level <= 128) return 20;
  if (level <= 247) return -20;
  return -24;
}

// What the matrix row gives a dot: its threshold cell (the dot's own
// column) gives the threshold offset and parity, its jitter cell (24
// columns on) the jitter.
struct ColumnTerms {
  int32_t jitterEntry;  // 1 + (the jitter cell modulo the jitter span)
  int8_t offset;
  bool odd;
};

// Remainders of matrix cells by one divisor through a multiply, not a
// division per cell: with the cell and the divisor both below 2^16, the
// high half of cell x (floor(2^32 / divisor) + 1) is exactly the quotient.
class CellRemainder {
 public:
  explicit CellRemainder(int32_t divisor)
      : divisor_(static_cast<uint32_t>(divisor)), reciprocal_((uint64_t{1} << 32) / divisor_ + 1) {}

  int32_t Of(uint16_t cell) const {
    const auto quotient = static_cast<uint32_t>((cell * reciprocal_) >> 32);
    return static_cast<int32_t>(cell - quotient * divisor_);
  }

 private:
  uint32_t divisor_;
  uint64_t reciprocal_;
};

// Widest matrix: a width byte of 255 stands for 256 columns.
inline constexpr int kMaxMatrixWidth = 256;

struct InputLevel {
  uint8_t level;
  bool complementary;  // a byte pair that adds up to 255
};

template <class Rules>
InputLevel ReadInputLevel(const uint8_t* input, int32_t pixelRepeat, int32_t dot) {
  if (Rules::kReadsBytePairs && pixelRepeat == -1) {
    const uint8_t first = input[2 * dot];
    const uint8_t second = input[2 * dot + 1];
    return InputLevel{first > second ? first : second, first + second == 255};
  }
  const int32_t byte = pixelRepeat == 1 ? dot / 2 : dot;
  return InputLevel{input[byte], false};
}

// What the lookups give one dot of a run.
struct DotTerms {
  enum Kind : uint8_t {
    kBlank,         // ink level 0: no dot, the errors dropped
    kDecided,       // the cascade decides
    kAtLeastSmall,  // a complementary byte pair at share level 0: the cascade
                    // runs, and the dot is small whatever it says
  };
  uint8_t level;  // the share level
  int8_t offset;  // the threshold offset
  bool oddCell;
  Kind kind;
};

// Dots looked up ahead of their decisions.
inline constexpr int32_t kTermsRun = 512;

// Besides what DecideDot needs, Rules give kReadsBytePairs: whether
// pixelRepeat -1 means two input bytes per dot, the larger one counting.
template <class Rules>
void RunRow(const RowJob& job) {
  ErrorPlane planes[kPlaneCount] = {{job.errorRows[kLargePlane], 0},
                                    {job.errorRows[kMediumPlane], 0},
                                    {job.errorRows[kSmallPlane], 0}};
  const uint32_t matrixRow =
      static_cast<uint32_t>(job.rowNumber) % static_cast<uint32_t>(job.matrixHeight);
  const uint16_t* matrixCells = job.matrix + matrixRow * job.matrixWidth;
  const int32_t columnMask = job.matrixWidth - 1;
  const CellRemainder jitterRemainder(job.jitterCurve[0]);
  // Worked out once per row rather than once per dot. Both cells' columns
  // (x and x + 24 masked with the width less 1, which need not be all ones)
  // follow from the bits of x below the mask's highest, so the terms are
  // indexed by those.
  int32_t termsMask = 0;
  while (termsMask < columnMask) termsMask = termsMask << 1 | 1;
  ColumnTerms columns[kMaxMatrixWidth];
  for (int32_t i = 0; i <= termsMask; ++i) {
    const uint16_t thresholdCell = matrixCells[i & columnMask];
    const uint16_t jitterCell = matrixCells[(i + 24) & columnMask];
    columns[i] =
        ColumnTerms{1 + jitterRemainder.Of(jitterCell),
                    static_cast<int8_t>(ThresholdOffset(thresholdCell)), (thresholdCell & 1) != 0};
  }

  DotContext context{job.thresholds, 0, false, job.limits};
  // Held in locals: the output bytes may alias anything, and each store
  // would otherwise make the loop read the job again.
  const uint8_t* const inputRow = job.input;
  const int32_t pixelRepeat = job.pixelRepeat;
  const int16_t* const jitterCurve = job.jitterCurve;
  const LevelTerms* const levelTerms = job.levelTerms;
  const int32_t start = job.start;
  const int32_t count = job.count;
  CodePacker packer(job.output, job.bitOffset);
  // The lookups of a run of dots come first: none depends on the error,
  // and made between two decisions, their chain of loads would follow
  // each mispredicted branch of the cascade.
  DotTerms terms[kTermsRun];
  uint8_t codes[kTermsRun];
  for (int32_t runStart = 0; runStart < count; runStart += kTermsRun) {
    const int32_t runEnd = count - runStart < kTermsRun ? count : runStart + kTermsRun;
    for (int32_t dot = runStart; dot < runEnd; ++dot) {
      const int32_t x = start + dot;
      const InputLevel input = ReadInputLevel<Rules>(inputRow, pixelRepeat, dot);
      DotTerms& term = terms[dot - runStart];
      const ColumnTerms& column = columns[x & termsMask];
      const int32_t level = jitterCurve[column.jitterEntry + (255 - input.level)];
      term.level = static_cast<uint8_t>(level);
      term.offset = column.offset;
      term.oddCell = column.odd;
      term.kind = input.level == 0 ? DotTerms::kBlank
                  : Rules::kReadsBytePairs && pixelRepeat == -1 && input.complementary && level == 0
                      ? DotTerms::kAtLeastSmall
                      : DotTerms::kDecided;
    }
    for (int32_t dot = runStart; dot < runEnd; ++dot) {
      const int32_t x = start + dot;
      const DotTerms& term = terms[dot - runStart];
      DotCode code = kNoDot;
      if (term.kind == DotTerms::kBlank) {
        for (ErrorPlane& plane : planes) DropError(plane, x);
      } else {
        context.oddCell = term.oddCell;
        const LevelTerms& byLevel = levelTerms[term.level];
        const int32_t offset = term.offset;
        const DotThresholds thresholds{byLevel.large + Rules::kLargeOffsetSign * offset,
                                       byLevel.medium + Rules::kMediumOffsetSign * offset,
                                       byLevel.small + Rules::kSmallOffsetSign * offset};
        code = DecideDotAgainst<Rules>(planes, x, byLevel.share, thresholds, context);
        if (Rules::kReadsBytePairs && term.kind == DotTerms::kAtLeastSmall) code = kSmallDot;
      }
      codes[dot - runStart] = code;
    }
    // Packed after the run: between the cascade's close-to-random branches,
    // the every-fourth-dot rhythm of whole bytes would be mispredicted.
    packer.Add(codes, runEnd - runStart);
  }
  packer.Finish();
}

}  // namespace pzn::threesize
