// Fuzz target: bands on ready instances of one halftone mode, for the modes
// whose resource sequence is too slow to run for every input. The instances
// are set up once, on first use, from the demo profile's rows of the mode
// with several parameter variants; before every input the chosen instance
// is put back into its state after setup (its record and every block a band
// may write), so that each input meets a fresh instance. The input chooses
// the instance and up to 16 bands within the documented argument ranges; the
// rest seeds the pixels. Built once per mode: PZN_FUZZ_MODE names it.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "T_pzn73q.h"
#include "band_runner.h"
#include "engines/blocked/block/random.h"
#include "engines/shared/instance.h"
#include "fuzz_format.h"
#include "scenario/scenario.h"

namespace {

using pzn::fuzz::Bytes;
using pzn::fuzz::DemoTable;
using pzn::fuzz::FuzzInput;

constexpr int kMode = PZN_FUZZ_MODE;
constexpr int kMaxBands = 16;
constexpr int32_t kRowWidth = 160;
// Blocks larger than this are the resampled colour tables, which bands only
// read; copying them back for every input would cost more than the bands.
constexpr int32_t kLargestRestoredBlock = 1 << 20;

struct Variant {
  std::optional<int32_t> pixelRepeat;
  bool secondTable;
  int32_t planeMode;
};

const Variant kVariants[] = {
    {std::nullopt, false, 0}, {1, false, 0}, {3, false, 0},           {-1, false, 0}, {7, false, 0},
    {std::nullopt, true, 0},  {-1, true, 0}, {std::nullopt, true, 1},
};
constexpr size_t kVariantCount = sizeof kVariants / sizeof kVariants[0];

// An instance whose resource sequence has ended, with a copy of its record
// and of the blocks a band may write as they were then.
class ReadyInstance {
 public:
  ReadyInstance(const DemoTable& table, const Variant& variant) {
    const CmLut* lut = CmGetLut(table.instance);
    const HalftoneLuts luts{lut, variant.secondTable ? lut : nullptr};
    HalftoneParams params = pzn::scenario::ParamsFor(table.row, kMode, kRowWidth);
    if (variant.pixelRepeat) params.pixelRepeat = *variant.pixelRepeat;
    if (params.pixelRepeat == -1) params.extensionTag = 196808;
    params.planeMode = variant.planeMode;
    int32_t next = -1;
    if (HalftoneNew(&params, &luts, 0, &next, &instance_) != RC_OK) {
      instance_ = nullptr;
      return;
    }
    pzn::scenario::ResourceStore store(pzn::fuzz::ProfileDir());
    while (next != -1) {
      const std::vector<uint8_t>* bytes = store.Get(next);
      if (bytes == nullptr ||
          HalftoneSetResourceEx(instance_, bytes->data(), static_cast<uint32_t>(bytes->size()),
                                &next) != RC_OK) {
        HalftoneDelete(instance_);
        instance_ = nullptr;
        return;
      }
    }
    record_ = *instance_;
    for (int slot = 0; slot < pzn::kBlockSlots; ++slot) {
      const pzn::MemBlock& block = instance_->blocks[slot];
      if (block.handle == 0 || block.ptr == nullptr || block.size > kLargestRestoredBlock) continue;
      const auto* bytes = static_cast<const uint8_t*>(block.ptr);
      blocks_.emplace_back(slot, Bytes(bytes, bytes + block.size));
    }
  }
  ~ReadyInstance() {
    if (instance_ != nullptr) HalftoneDelete(instance_);
  }
  ReadyInstance(const ReadyInstance&) = delete;
  ReadyInstance& operator=(const ReadyInstance&) = delete;

  // The instance as it was after setup; null when setup failed.
  HalftoneInstance* Restored() {
    if (instance_ == nullptr) return nullptr;
    *instance_ = record_;
    for (const auto& [slot, bytes] : blocks_) {
      std::memcpy(instance_->blocks[slot].ptr, bytes.data(), bytes.size());
    }
    return instance_;
  }

 private:
  HalftoneInstance* instance_ = nullptr;
  HalftoneInstance record_{};
  std::vector<std::pair<int, Bytes>> blocks_;
};

// The first table of each resolution pair: the kernels differ by pair, the
// tables of one pair only by their values.
std::vector<const DemoTable*> TablesPerResolution() {
  std::vector<const DemoTable*> chosen;
  for (const DemoTable& table : pzn::fuzz::Tables()) {
    bool seen = false;
    for (const DemoTable* other : chosen) {
      seen = seen || (other->row.hRes == table.row.hRes && other->row.vRes == table.row.vRes);
    }
    if (!seen) chosen.push_back(&table);
  }
  return chosen;
}

const std::vector<const DemoTable*>& Choices() {
  static const std::vector<const DemoTable*> tables = TablesPerResolution();
  return tables;
}

// Instances are made when an input first chooses them and kept to the end.
ReadyInstance& InstanceFor(size_t choice) {
  const std::vector<const DemoTable*>& tables = Choices();
  // Made after the tables and the memory layer, so destroyed before them.
  static std::map<size_t, std::unique_ptr<ReadyInstance>> made;
  std::unique_ptr<ReadyInstance>& entry = made[choice];
  if (!entry) {
    entry = std::make_unique<ReadyInstance>(*tables[choice % tables.size()],
                                            kVariants[choice / tables.size()]);
  }
  return *entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const size_t instances = Choices().size() * kVariantCount;
  HalftoneInstance* instance = InstanceFor(in.Take<uint8_t>() % instances).Restored();
  if (instance == nullptr) return 0;
  // The block kernels' draws start where a fresh thread starts them.
  pzn::testing::ResetRandomForThread();
  int32_t rowNumber = 0;
  for (int b = 0; b < kMaxBands && in.left() >= pzn::fuzz::kBandBytes; ++b) {
    const pzn::fuzz::BandRecipe band = pzn::fuzz::TakeBand(in);
    pzn::fuzz::RunBand(instance, band, rowNumber, in);
    rowNumber += band.rowStep % 4;
  }
  return 0;
}
