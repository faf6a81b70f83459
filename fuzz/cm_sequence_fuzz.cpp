// Fuzz target: the colour-conversion sequence. The input chooses the
// settings, the parameter block, the options and every resource in turn;
// each resource goes in through CmSetResourceEx with its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "T_pzn73q.h"
#include "fuzz_format.h"

namespace {

using pzn::fuzz::Bytes;
using pzn::fuzz::FuzzInput;

constexpr int32_t kInkRecordsKey = 512;
constexpr int32_t kOutputScaleKey = 768;
constexpr int kMaxSteps = 16;

// The records carry no length: whatever the input holds is closed by end
// bytes, so that no reading of a broken list can go past the block. Empty
// when the input gives none.
Bytes InkRecords(FuzzInput& in) {
  Bytes records = in.TakeBytes(in.Take<uint8_t>() % (pzn::fuzz::kMaxInkRecordBytes + 1));
  if (!records.empty()) records.insert(records.end(), pzn::fuzz::kMaxInkRecordBytes + 8, 0xFF);
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  CmSettings settings;
  std::memset(&settings, 0, sizeof settings);
  const Bytes settingsBytes = in.TakeBytes(pzn::fuzz::kSettingsBytes);
  std::copy(settingsBytes.begin(), settingsBytes.end(), reinterpret_cast<uint8_t*>(&settings));
  HalftoneParams params;
  std::memset(&params, 0, sizeof params);
  const Bytes paramBytes = in.TakeBytes(sizeof params);
  std::copy(paramBytes.begin(), paramBytes.end(), reinterpret_cast<uint8_t*>(&params));

  const Bytes inkRecords = InkRecords(in);
  const bool withScale = (in.Take<uint8_t>() & 1) != 0;
  const int32_t outputScale = in.Take<int32_t>();
  alignas(OptionList) uint8_t listBytes[sizeof(OptionList) + 2 * sizeof(OptionPair)] = {};
  auto* list = reinterpret_cast<OptionList*>(listBytes);
  if (!inkRecords.empty()) {
    list->pairs[list->count++] = OptionPair{kInkRecordsKey, inkRecords.data()};
  }
  if (withScale) list->pairs[list->count++] = OptionPair{kOutputScaleKey, &outputScale};
  settings.options = list->count > 0 ? list : nullptr;

  CmInstance* instance = nullptr;
  int32_t next = 0;
  if (CmNew(&settings, &params, 0, &next, &instance) != RC_OK) return 0;
  int32_t rc = RC_OK;
  for (int step = 0; step < kMaxSteps && rc == RC_OK && !in.empty(); ++step) {
    const Bytes resource = in.TakeResource();
    // A call after the end of the sequence must be refused, not read.
    rc = CmSetResourceEx(instance, resource.data(), static_cast<uint32_t>(resource.size()), &next);
  }
  if (rc == RC_OK && next == -1) {
    CmLut* lut = CmGetLut(instance);
    SetCMYKDuty(lut, 0.5f, 1.0f, 1.5f, 0.0f);
  }
  CmDelete(instance);
  return 0;
}
