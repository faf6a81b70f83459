/*
 * Loads the finished colour tables of one halftone mode and drives single bands through halftone
 * instances. Tables() runs LoadTables() on its first call and hands out the same vector
 * afterwards, so the costly conversions happen once per process. RunBand() keeps nothing between
 * calls: it folds the raw recipe into usable arguments, allocates rows cut to that band and makes
 * one Halftone() call.
 */
#include "band_runner.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engines/shared/instance.h"

namespace pzn::fuzz {
namespace {

// The tables of every row; the instances are deleted at exit, before the
// memory layer goes.
struct DemoTables {
  std::vector<DemoTable> tables;
  ~DemoTables() {
    for (const DemoTable& table : tables) CmDelete(table.instance);
  }
};

DemoTables LoadTables(int mode) {
  DemoTables loaded;
  scenario::ResourceStore store(ProfileDir());
  for (const scenario::ProfileRow& row : scenario::ReadRows(ProfileDir())) {
    const std::vector<int> modes = scenario::ModesOf(row);
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) continue;
    scenario::CmResult cm = scenario::RunColourConversion(store, row, mode, {});
    // A failed conversion may still hand back an instance. It never enters the vector, so the
    // destructor would miss it and it is deleted here.
    if (cm.rc == RC_OK) {
      loaded.tables.push_back({row, cm.instance});
    } else if (cm.instance != nullptr) {
      CmDelete(cm.instance);
    }
  }
  if (loaded.tables.empty()) std::abort();  // no profile: nothing to fuzz
  return loaded;
}

using scenario::BitOffsetLimit;
using scenario::BitsPerDot;
using scenario::PairedRows;
using scenario::PlanesOf;

// A heap block of exactly n bytes, filled from the input's pixel bytes.
struct ExactRow {
  ExactRow(size_t n, const FuzzInput& pixels, size_t phase) : bytes(new uint8_t[n]), size(n) {
    for (size_t i = 0; i < n; ++i) {
      // The input's bytes repeat when n exceeds them, and phase shifts the starting point so that
      // rows differ. With no input left, a ramp stands in: phase 31 gives 31, 38, 45.
      bytes[i] = pixels.left() > 0 ? pixels.data()[(phase + i) % pixels.left()]
                                   : static_cast<uint8_t>(phase + 7 * i);
    }
  }
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

}  // namespace

std::string ProfileDir() {
  const char* fromEnvironment = std::getenv("PZN_FUZZ_PROFILE_DIR");
  return fromEnvironment != nullptr ? fromEnvironment : PZN_DEMO_PROFILE_DIR;
}

const std::vector<DemoTable>& Tables() {
  // Made after the memory layer (the loading allocates), so destroyed first.
  static const DemoTables loaded = LoadTables(PZN_FUZZ_MODE);
  return loaded.tables;
}

void RunBand(HalftoneInstance* instance, const BandRecipe& recipe, int32_t rowNumber,
             const FuzzInput& pixels) {
  const int mode = instance->mode;
  const int32_t width = instance->params.rowWidth;
  const int32_t start = recipe.start % (width + 1);
  // Keeps start + count within width: for width 160 and start 150, count becomes 0 to 10.
  const int32_t count = recipe.count % (width - start + 1);
  const int32_t bitOffset = recipe.bitOffset % (BitOffsetLimit(mode) + 1);
  const int32_t rowCount = PairedRows(mode) ? 1 + recipe.rowCount % 2 : recipe.rowCount % 4;

  const int32_t repeat = instance->params.pixelRepeat;
  const size_t dotsPerPixel =
      repeat >= 0 ? static_cast<size_t>(repeat + 1) * instance->replicate : 1;
  // Rounds up, since a partly covered last pixel is still read: 41 dots at 4 per pixel need 11
  // pixels.
  const size_t pixelCount = (static_cast<size_t>(count) + dotsPerPixel - 1) / dotsPerPixel;
  const size_t pairFactor = repeat == -1 ? 2 : 1;
  const size_t pixelBytes = (PairedRows(mode) ? 4 : 1) * pairFactor;

  const int rows = std::max(rowCount, 1);
  std::vector<ExactRow> pixelRows, attributeRows, outputRows;
  // The dots skipped by bitOffset take up room too: 2 bits, offset 3 and 40 dots make 86 bits, so
  // 11 bytes.
  const size_t planeStride = (static_cast<size_t>(BitsPerDot(mode)) * (bitOffset + count) + 7) / 8;
  // At least two rows are built because the paired layout below points at row 1 even for a
  // single-row band.
  for (int r = 0; r < std::max(rows, 2); ++r) {
    pixelRows.emplace_back(pixelCount * pixelBytes, pixels, 31 * r);
    attributeRows.emplace_back(pixelCount * pairFactor, pixels, 17 * r);
    outputRows.emplace_back(PlanesOf(mode) * planeStride, pixels, r);
  }
  for (ExactRow& attributes : attributeRows) {
    for (size_t i = 0; i < attributes.size; ++i) attributes.bytes[i] &= 0x55 | (i & 1);
  }
  std::vector<const uint8_t*> inputs;
  if (PairedRows(mode)) {
    const bool withAttributes = (recipe.missing & 1) == 0;
    inputs = {pixelRows[0].bytes.get(), pixelRows[1].bytes.get(),
              withAttributes ? attributeRows[0].bytes.get() : nullptr,
              withAttributes ? attributeRows[1].bytes.get() : nullptr};
  } else {
    for (int r = 0; r < rows; ++r) inputs.push_back(pixelRows[r].bytes.get());
  }
  std::vector<uint8_t*> outputs;
  for (int r = 0; r < rows; ++r) outputs.push_back(outputRows[r].bytes.get());
  // The result code is dropped: a refused band is an acceptable outcome and leaves the instance
  // usable.
  Halftone(instance, inputs.data(), outputs.data(), static_cast<int32_t>(planeStride), bitOffset,
           count, start, rowCount, rowNumber, 0, 0);
}

}  // namespace pzn::fuzz
