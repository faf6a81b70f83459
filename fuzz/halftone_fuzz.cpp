// Fuzz target: one halftone mode's resource sequence and bands. The colour
// tables come from the demo profile's rows for the mode; the input chooses
// the row, the duty factors, part of the parameter block, every resource
// (through HalftoneSetResourceEx with its size) and a few bands within the
// documented argument ranges, on rows of exactly the bytes each band covers.
// Built once per mode: PZN_FUZZ_MODE names it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "T_pzn73q.h"
#include "band_runner.h"
#include "fuzz_format.h"
#include "scenario/scenario.h"

namespace {

using pzn::fuzz::BandRecipe;
using pzn::fuzz::Bytes;
using pzn::fuzz::DemoTable;
using pzn::fuzz::FuzzInput;

constexpr int kMode = PZN_FUZZ_MODE;
constexpr int kMaxResources = 8;
constexpr int kMaxBands = 32;
constexpr int32_t kMaxRowWidth = 1024;

float DutyFactor(unsigned choice) {
  constexpr float kFactors[] = {1.0f, 0.0f, 0.5f, 1.5f};
  return kFactors[choice & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<DemoTable>& tables = pzn::fuzz::Tables();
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
  // Without this tag HalftoneNew refuses pixelRepeat -1 at once.
  if (params.pixelRepeat == -1) params.extensionTag = 196808;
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
      pzn::fuzz::RunBand(instance, band, rowNumber, in);
      rowNumber += band.rowStep % 4;
    }
  }
  HalftoneDelete(instance);
  return 0;
}
