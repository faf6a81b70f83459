// Fuzz target: one halftone mode's resource sequence and bands. The colour
// tables come from the demo profile's rows for the mode; the input chooses
// the row, the duty factors, part of the parameter block, every resource
// (through HalftoneSetResourceEx with its size) and a few bands within the
// documented argument ranges, on rows of exactly the bytes each band covers.
// Built once per mode: PZN_FUZZ_MODE names it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "fuzz_format.h"
#include "halftone/instance.h"
#include "scenario/scenario.h"

namespace {

using pzn::fuzz::BandRecipe;
using pzn::fuzz::Bytes;
using pzn::fuzz::FuzzInput;
using pzn::scenario::ProfileRow;

constexpr int kMode = PZN_FUZZ_MODE;
constexpr int kMaxResources = 8;
constexpr int kMaxBands = 32;
constexpr int32_t kMaxRowWidth = 1024;

// A finished colour table of the demo profile for one row of the mode; the
// colour-conversion instance stays alive for the whole run.
struct DemoTable {
  ProfileRow row;
  CmInstance* instance;
};

std::string ProfileDir() {
  const char* fromEnvironment = std::getenv("PZN_FUZZ_PROFILE_DIR");
  return fromEnvironment != nullptr ? fromEnvironment : PZN_DEMO_PROFILE_DIR;
}

// The tables of every row; the instances are deleted at exit, before the
// memory layer goes.
struct DemoTables {
  std::vector<DemoTable> tables;
  ~DemoTables() {
    for (const DemoTable& table : tables) CmDelete(table.instance);
  }
};

DemoTables LoadTables() {
  DemoTables loaded;
  std::vector<DemoTable>& tables = loaded.tables;
  pzn::scenario::ResourceStore store(ProfileDir());
  for (const ProfileRow& row : pzn::scenario::ReadRows(ProfileDir())) {
    const std::vector<int> modes = pzn::scenario::ModesOf(row);
    if (std::find(modes.begin(), modes.end(), kMode) == modes.end()) continue;
    pzn::scenario::CmResult cm = pzn::scenario::RunColourConversion(store, row, kMode, {});
    if (cm.rc == RC_OK) {
      tables.push_back({row, cm.instance});
    } else if (cm.instance != nullptr) {
      CmDelete(cm.instance);
    }
  }
  if (tables.empty()) std::abort();  // no profile: nothing to fuzz
  return loaded;
}

const std::vector<DemoTable>& Tables() {
  static const DemoTables loaded = LoadTables();
  return loaded.tables;
}

float DutyFactor(unsigned choice) {
  constexpr float kFactors[] = {1.0f, 0.0f, 0.5f, 1.5f};
  return kFactors[choice & 3];
}

int BitsPerDot(int mode) { return mode == 8 || mode == 11 ? 1 : 2; }
int PlanesOf(int mode) { return mode == 7 || mode == 8 ? 7 : (mode == 10 ? 4 : 1); }
bool TakesRowPairs(int mode) { return mode == 7 || mode == 8 || mode == 10; }

int32_t BitOffsetLimit(int mode) {
  switch (mode) {
    case 7:
      return 15;
    case 8:
      return 31;
    case 11:
      return 7;
    default:
      return 3;
  }
}

// A heap block of exactly n bytes, filled from the input's pixel bytes.
struct ExactRow {
  ExactRow(size_t n, const FuzzInput& pixels, size_t phase) : bytes(new uint8_t[n]), size(n) {
    for (size_t i = 0; i < n; ++i) {
      bytes[i] = pixels.left() > 0 ? pixels.data()[(phase + i) % pixels.left()]
                                   : static_cast<uint8_t>(phase + 7 * i);
    }
  }
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

void RunBand(HalftoneInstance* instance, const BandRecipe& recipe, int32_t rowNumber,
             const FuzzInput& pixels) {
  const int mode = instance->mode;
  const int32_t width = instance->params.rowWidth;
  const int32_t start = recipe.start % (width + 1);
  const int32_t count = recipe.count % (width - start + 1);
  const int32_t bitOffset = recipe.bitOffset % (BitOffsetLimit(mode) + 1);
  const int32_t rowCount = TakesRowPairs(mode) ? 1 + recipe.rowCount % 2 : recipe.rowCount % 4;

  const int32_t repeat = instance->params.pixelRepeat;
  const size_t dotsPerPixel =
      repeat >= 0 ? static_cast<size_t>(repeat + 1) * instance->replicate : 1;
  const size_t pixelCount = (static_cast<size_t>(count) + dotsPerPixel - 1) / dotsPerPixel;
  const size_t pairFactor = repeat == -1 ? 2 : 1;
  const size_t pixelBytes = (TakesRowPairs(mode) ? 4 : 1) * pairFactor;

  const int rows = std::max(rowCount, 1);
  std::vector<ExactRow> pixelRows, attributeRows, outputRows;
  const size_t planeStride = (static_cast<size_t>(BitsPerDot(mode)) * (bitOffset + count) + 7) / 8;
  for (int r = 0; r < std::max(rows, 2); ++r) {
    pixelRows.emplace_back(pixelCount * pixelBytes, pixels, 31 * r);
    attributeRows.emplace_back(pixelCount * pairFactor, pixels, 17 * r);
    outputRows.emplace_back(PlanesOf(mode) * planeStride, pixels, r);
  }
  for (ExactRow& attributes : attributeRows) {
    for (size_t i = 0; i < attributes.size; ++i) attributes.bytes[i] &= 0x55 | (i & 1);
  }
  std::vector<const uint8_t*> inputs;
  if (TakesRowPairs(mode)) {
    const bool withAttributes = (recipe.missing & 1) == 0;
    inputs = {pixelRows[0].bytes.get(), pixelRows[1].bytes.get(),
              withAttributes ? attributeRows[0].bytes.get() : nullptr,
              withAttributes ? attributeRows[1].bytes.get() : nullptr};
  } else {
    for (int r = 0; r < rows; ++r) inputs.push_back(pixelRows[r].bytes.get());
  }
  std::vector<uint8_t*> outputs;
  for (int r = 0; r < rows; ++r) outputs.push_back(outputRows[r].bytes.get());
  Halftone(instance, inputs.data(), outputs.data(), static_cast<int32_t>(planeStride), bitOffset,
           count, start, rowCount, rowNumber, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<DemoTable>& tables = Tables();
  FuzzInput in(data, size);
  const uint8_t tableChoice = in.Take<uint8_t>();
  const uint8_t dutyChoice = in.Take<uint8_t>();
  const int32_t rowWidth = in.Take<uint16_t>() % (kMaxRowWidth + 1);
  const int32_t pixelRepeat = in.Take<uint8_t>() % 8 - 1;
  const uint8_t planeChoice = in.Take<uint8_t>();

  const DemoTable& primary = tables[tableChoice % tables.size()];
  CmLut luts[2] = {*CmGetLut(primary.instance),
                   *CmGetLut(tables[(tableChoice / 2 + 1) % tables.size()].instance)};
  SetCMYKDuty(&luts[0], DutyFactor(dutyChoice), DutyFactor(dutyChoice >> 2),
              DutyFactor(dutyChoice >> 4), DutyFactor(dutyChoice >> 6));
  const HalftoneLuts pair{&luts[0], (planeChoice & 4) != 0 ? &luts[1] : nullptr};

  HalftoneParams params = pzn::scenario::ParamsFor(primary.row, kMode, rowWidth);
  if ((planeChoice & 8) != 0) params.pixelRepeat = pixelRepeat;
  params.planeMode = planeChoice % 3;

  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  if (HalftoneNew(&params, &pair, 0, &next, &instance) != RC_OK) return 0;
  const int resources = in.Take<uint8_t>() % (kMaxResources + 1);
  int32_t rc = RC_OK;
  for (int i = 0; i < resources && rc == RC_OK; ++i) {
    const Bytes resource = in.TakeResource();
    rc = HalftoneSetResourceEx(instance, resource.data(), static_cast<uint32_t>(resource.size()),
                               &next);
  }
  if (rc == RC_OK && next == -1) {
    int32_t rowNumber = 0;
    for (int b = 0; b < kMaxBands && in.left() >= pzn::fuzz::kBandBytes; ++b) {
      const BandRecipe band = pzn::fuzz::TakeBand(in);
      RunBand(instance, band, rowNumber, in);
      rowNumber += band.rowStep % 4;
    }
  }
  HalftoneDelete(instance);
  return 0;
}
