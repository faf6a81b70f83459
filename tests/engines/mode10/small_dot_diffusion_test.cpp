/*
 * Runs the plain diffusion kernel and the kernel chosen for each SIMD target the machine can run
 * over identical random rows, and demands the same error cells, plane codes, carries and
 * histories. A DiffusionRow draws its tables, error cells and dot chunks from a seeded generator;
 * the test copies one row per kernel, so a difference can come only from the kernel. Each copy is
 * run once, its chunks passing in order through one state, and is then compared cell by cell. The
 * plain kernel is the reference, so equality is checked here, not absolute values.
 */
#include "engines/mode10/kernels/small_dot_diffusion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engines/mode10/band.h"

namespace pzn::mode10 {
namespace {

constexpr int kDiffusedLanes[] = {kInk0ErrorLane, kInk1ErrorLane, kInk3ErrorLane};
constexpr int32_t kModulations[] = {24, 20, -20, -24};

// A row's tables and error cells drawn from a seeded generator, and the
// chunks to run over them, so that both kernels see the same input.
struct Scenario {
  const char* what;
  // Shares out of 100.
  int lightLevels;  // amounts without the near-spread flag
  int smallLevels;  // amounts with small dots (history bit)
  int blankDots;
  // Share of chunks made blank throughout; in the others blankDots decides dot by dot.
  int blankChunks;
  // Error cells start anywhere from minus this value to this value, both included.
  int32_t largestError;
};

// Holds its data by value, so a copy is an independent row with the same input. Run changes the
// error cells and plane codes in place and appends to the carries and histories, so it is meant to
// be called once per copy.
class DiffusionRow {
 public:
  DiffusionRow(const Scenario& s, uint32_t seed, int32_t width) {
    std::mt19937 random(seed);
    // The draw lies in 0 to 99, so a share of 0 is never met and one of 100 always is.
    auto percent = [&](int share) { return static_cast<int>(random() % 100) < share; };
    for (InkLevel& level : levels_.dithered) {
      const uint32_t large = random() % 65536;
      // Each draw adds less than what is left up to 65536, so large <= largeMedium <= allSizes <=
      // 65535 and both packed counts fit their 16 bits. The modulus is at least 1, even for large
      // = 65535.
      const uint32_t largeMedium = large + random() % (65536 - large);
      const uint32_t allSizes = largeMedium + random() % (65536 - largeMedium);
      level = InkLevel{large | largeMedium << 16, static_cast<int32_t>(allSizes), 0, 0};
    }
    for (InkLevel& level : levels_.diffused) {
      // Cell counts over the whole range of 16 bits.
      const uint32_t large = random() % 3 == 0 ? random() % 65536 : 0;
      const uint32_t largeMedium = large + (random() % 2 == 0 ? random() % (65536 - large) : 0);
      const bool light = percent(s.lightLevels);
      const bool small = percent(s.smallLevels);
      // 0 stands for no small dots; otherwise 1 to 8 for a light level and 1 to 255 for the
      // others.
      const uint32_t smallAmount = small ? 1 + random() % (light ? 8 : 255) : 0;
      level.largeMediumCells = light ? 0 : (large | largeMedium << 16);
      const int32_t threshold = small ? static_cast<int32_t>(random() % 200) : kNoSmallDotThreshold;
      const auto total = static_cast<int32_t>(random() % 256);
      // The level's total is folded into the limit beforehand: threshold 100 and total 60 give 39,
      // and x > 39 is the same test as x + 60 >= 100.
      level.smallDotLimit = threshold - 1 - total;
      level.eightTotal = 8 * total;
      // The small-dot amount sits above the flag bits; the shift binds tighter than the ors.
      level.flags = (small ? kHistoryNewest : 0) | (light ? kLightSpreadFlag : 0) |
                    smallAmount << kSmallAmountShift;
    }
    for (int column = 0; column < kRowColumns; ++column) {
      InkCells& cells = columns_.inkCells[column];
      for (int lane = 0; lane < kErrorLanes; ++lane) {
        cells.lane[lane] = static_cast<int32_t>(random() % 65536);
      }
      // The first value is even, 0 to 254, and the second 0 or 1. Braces evaluate their draws from
      // left to right, so a seed gives the same row with every compiler.
      columns_.dither[column] = DitherColumn{static_cast<uint8_t>(2 * (random() % 128)),
                                             static_cast<uint8_t>(random() % 2), 0};
      // Ink 2's lane is not read.
      const int32_t modulation = kModulations[random() % 4];
      for (int lane = 0; lane < kErrorLanes; ++lane) {
        columns_.modulation[column].lane[lane] = static_cast<int32_t>(random() % 49) - 24;
      }
      // The diffused inks share one modulation per column, each with its own sign, which replaces
      // the random value the loop above left in that lane.
      for (const InkPlacement* placement : {&kInk0Placement, &kInk1Placement, &kInk3Placement}) {
        columns_.modulation[column].lane[placement->ink] = placement->thresholdSign * modulation;
      }
    }
    errors_.assign(static_cast<size_t>(kErrorLanes) * (width + 2 * kErrorMargin), 0);
    for (size_t n = 0; n < errors_.size(); ++n) {
      // Ink 2's cells stay 0 but are compared as well, so a stray write into that lane by one
      // kernel shows up.
      if (n % kErrorLanes != 2) {
        errors_[n] = static_cast<int32_t>(random() % (2 * s.largestError + 1)) - s.largestError;
      }
    }
    for (int32_t first = 0; first < width; first += kChunkDots) {
      DotChunk chunk{};
      chunk.firstDot = static_cast<uint32_t>(first);
      chunk.count = std::min(kChunkDots, width - first);
      const bool blankChunk = percent(s.blankChunks);
      for (int32_t i = 0; i < chunk.count; ++i) {
        const bool blank = blankChunk || percent(s.blankDots);
        // Left from an earlier chunk: every dot's codes are written anew.
        chunk.planeCodes[i] = static_cast<uint32_t>(random());
        if (blank) {
          chunk.blankDotList[chunk.blankDots++] = i;
          continue;
        }
        chunk.amounts[i] = static_cast<uint32_t>(random());
      }
      // Ends the ascending list with an index above that of any dot in a chunk. A chunk that is
      // blank throughout needs one entry more than its dots.
      chunk.blankDotList[chunk.blankDots] = kChunkDots;
      chunks_.push_back(chunk);
    }
  }

  // Runs the kernel over every chunk of the row from a fresh state.
  void Run(DiffusionKernel kernel) {
    // Skips the left margin, so that index 0 is dot 0 and a spread to the left of it still lands
    // inside the vector.
    const DiffusionTables tables{&levels_, &columns_, errors_.data() + kErrorLanes * kErrorMargin};
    // Ink 2's lane starts without history, as a row's does.
    DiffusionState state{{0, 0, 0, 0}, {kHistoryNewest, kHistoryNewest, 0, kHistoryNewest}};
    // The state is not reset between chunks: carry and history must cross the chunk borders.
    for (DotChunk& chunk : chunks_) kernel(tables, state, chunk);
    for (int lane : kDiffusedLanes) {
      carries_.push_back(state.carry[lane]);
      histories_.push_back(state.history[lane]);
    }
  }

  // A failed ASSERT leaves only this function, at the first difference; the test goes on with the
  // next target. Both rows must stem from the same input, since the sizes are taken from this one.
  void ExpectSameAs(const DiffusionRow& other, const char* what) const {
    for (size_t n = 0; n < errors_.size(); ++n) {
      ASSERT_EQ(errors_[n], other.errors_[n])
          << what << ": dot " << static_cast<int>(n / kErrorLanes) - kErrorMargin << " lane "
          << n % kErrorLanes;
    }
    for (size_t c = 0; c < chunks_.size(); ++c) {
      for (int32_t i = 0; i < chunks_[c].count; ++i) {
        ASSERT_EQ(chunks_[c].planeCodes[i], other.chunks_[c].planeCodes[i])
            << what << ": dot " << chunks_[c].firstDot + i;
      }
    }
    EXPECT_EQ(carries_, other.carries_) << what;
    EXPECT_EQ(histories_, other.histories_) << what;
  }

  // Dots whose error cells differ from the other row's: the kernel must
  // have done something.
  int ChangedCells(const DiffusionRow& before) const {
    int changed = 0;
    for (size_t n = 0; n < errors_.size(); ++n) changed += errors_[n] != before.errors_[n];
    return changed;
  }

 private:
  InkLevelTable levels_;
  RowColumns columns_;
  std::vector<int32_t> errors_;
  std::vector<DotChunk> chunks_;
  std::vector<int32_t> carries_;
  std::vector<uint32_t> histories_;
};

TEST(SmallDotDiffusion, EveryTargetsKernelMatchesThePlainOne) {
  const Scenario scenarios[] = {
      {"dense inks", 0, 100, 0, 0, 3000},
      {"light inks that print often", 100, 100, 0, 0, 8000},
      {"mixed levels", 40, 60, 0, 0, 6000},
      {"histories running out", 30, 10, 0, 0, 4000},
      {"scattered blank dots", 40, 60, 20, 0, 6000},
      {"blank chunks", 40, 60, 5, 50, 6000},
      {"errors near the limits of a cell", 40, 60, 5, 0, 1 << 25},
  };
  for (const Scenario& s : scenarios) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      // A width that leaves a short last chunk.
      const DiffusionRow input(s, seed, 3 * kChunkDots + 37);
      DiffusionRow plain = input;
      plain.Run(DiffuseChunkPlain);
      // Guards against an empty success: kernels that all did nothing would also agree.
      EXPECT_GT(plain.ChangedCells(input), 0) << s.what;
      for (SimdTarget target : kSimdTargets) {
        // Running a kernel whose instructions the processor lacks would crash the test, so such
        // targets are passed over.
        if (!SimdTargetRuns(target)) continue;
        DiffusionRow variant = input;
        variant.Run(ChooseDiffusionKernel(target));
        const std::string what = std::string(s.what) + ", " + SimdTargetName(target);
        variant.ExpectSameAs(plain, what.c_str());
      }
    }
  }
}

}  // namespace
}  // namespace pzn::mode10
