/*
 * Sets up one halftoning job over an endlessly repeating page and runs it band by band. The
 * constructor runs the colour conversion, creates the halftone instance with the resulting table,
 * feeds it resources until it asks for no more and halftones a first band. Band() then splits each
 * further band into calls of the size the mode takes, and CallHalftone() points the engine at the
 * image and output rows. A construction step that fails is recorded by Fail() and ends the set-up;
 * the destructor releases what was made by then.
 */
#include "band_job.h"

#include <algorithm>

#include "engines/shared/instance.h"
#include "engines/shared/simd_testing.h"

namespace pzn::bench {
namespace {

bool PairedRows(int mode) { return mode == 7 || mode == 8 || mode == 10; }

PixelLayout LayoutOf(int mode, const scenario::ProfileRow& row) {
  if (mode == 7 || mode == 8) return PixelLayout{4, 4, true};
  if (mode == 10) return PixelLayout{4, 3, true};
  // Mode 3 at twice the vertical resolution reads two values per dot.
  const int values = mode == 3 && row.vRes == 2 * row.hRes ? 2 : 1;
  return PixelLayout{values, values, false};
}

}  // namespace

// Multiplying before dividing keeps the result exact to the dot: 720 dpi gives 8268 * 720 / 1440 =
// 4134.
int A4Width(int hRes) { return kA4DotsAt1440 * hRes / 1440; }

int PlanesOf(int mode) { return mode == 7 || mode == 8 ? 7 : (mode == 10 ? 4 : 1); }

// Members are initialised in the order the class declares them, and later ones build on earlier
// ones: the stride needs image_, and output_ needs the stride. With 4134 dots of 2 bits, a plane
// takes (8268 + 7) / 8 = 1034 bytes plus 4 spare, so 1038.
BandJob::BandJob(scenario::ResourceStore& store, const scenario::ProfileRow& row, int mode,
                 Content content, SimdTarget simdTarget)
    : mode_(mode),
      image_(SharedBandImage(content, A4Width(row.hRes), LayoutOf(mode, row))),
      attributes_(static_cast<size_t>(image_.width) * 2, 0x55),
      planeStride_((image_.width * row.bits + 7) / 8 + 4),
      output_(kBandRows, std::vector<uint8_t>(static_cast<size_t>(PlanesOf(mode)) * planeStride_)) {
  scenario::CmResult cm = scenario::RunColourConversion(store, row, mode, {});
  cm_ = cm.instance;
  if (cm.rc != RC_OK) {
    Fail(cm.rc, "colour conversion at resource " + std::to_string(cm.failedResource));
    return;
  }
  const HalftoneParams params = scenario::ParamsFor(row, mode, image_.width);
  const HalftoneLuts luts{CmGetLut(cm_), nullptr};
  int32_t next = -1;
  const int32_t created = HalftoneNew(&params, &luts, 0, &next, &instance_);
  if (created != RC_OK) {
    instance_ = nullptr;
    Fail(created, "HalftoneNew");
    return;
  }
  const int32_t targeted = UseSimdTarget(instance_, simdTarget);
  if (targeted != RC_OK) {
    Fail(targeted, std::string("UseSimdTarget ") + SimdTargetName(simdTarget));
    return;
  }
  // next holds the resource number the instance wants; each accepted resource replaces it with the
  // following one, and -1 ends the sequence.
  while (next != -1) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    if (bytes == nullptr) {
      Fail(RC_BAD_RESOURCE, "missing resource " + std::to_string(next));
      return;
    }
    const int32_t asked = next;
    const int32_t step = HalftoneSetResourceEx(instance_, bytes->data(),
                                               static_cast<uint32_t>(bytes->size()), &next);
    if (step != RC_OK) {
      Fail(step, "HalftoneSetResource " + std::to_string(asked));
      return;
    }
  }
  // Band 0 is halftoned here, so output_ is filled once result() is RC_OK; PrintBandDigests adds
  // that output before its first own Band() call.
  const int32_t first = Band();
  if (first != RC_OK) Fail(first, "Halftone");
}

BandJob::~BandJob() {
  if (instance_ != nullptr) HalftoneDelete(instance_);
  if (cm_ != nullptr) CmDelete(cm_);
}

void BandJob::Fail(int32_t result, std::string step) {
  result_ = result;
  failure_ = std::string(scenario::ResultName(result)) + " from " + std::move(step);
}

int32_t BandJob::CallHalftone(int firstRow, int rowCount) {
  const uint8_t* inputs[4] = {};
  uint8_t* outputs[4] = {};
  const int32_t rowNumber = nextRow_ + firstRow;
  // Only the image lookup wraps, so page row 64 reads image row 0 while the engine still gets row
  // number 64.
  auto imageRow = [&](int i) { return image_.rows[(rowNumber + i) % kImageRows].data(); };
  if (PairedRows(mode_)) {
    inputs[0] = imageRow(0);
    inputs[1] = imageRow(1);
    inputs[2] = attributes_.data();
    inputs[3] = attributes_.data();
  } else {
    for (int i = 0; i < rowCount; ++i) inputs[i] = imageRow(i);
  }
  for (int i = 0; i < rowCount; ++i) outputs[i] = output_[firstRow + i].data();
  return Halftone(instance_, inputs, outputs, planeStride_, 0, image_.width, 0, rowCount, rowNumber,
                  0, 0);
}

int32_t BandJob::Band() {
  // The two-row engines take a pair per call; the one-ink engines four rows.
  const int perCall = PairedRows(mode_) ? 2 : 4;
  for (int row = 0; row < kBandRows; row += perCall) {
    const int32_t rc = CallHalftone(row, perCall);
    if (rc != RC_OK) return rc;
  }
  // Advances only after the whole band succeeded.
  nextRow_ += kBandRows;
  return RC_OK;
}

int64_t BandJob::InstanceBytes() const {
  int64_t bytes = sizeof(HalftoneInstance);
  for (const MemBlock& block : instance_->blocks) {
    if (block.handle != 0) bytes += block.size;
  }
  return bytes;
}

void BandJob::AddOutput(scenario::Digest& digest) const {
  for (const auto& row : output_) digest.Add(row.data(), row.size());
}

double BandJob::InkedShare() const {
  int64_t inked = 0;
  int64_t total = 0;
  for (const auto& row : output_) {
    inked += std::count_if(row.begin(), row.end(), [](uint8_t b) { return b != 0; });
    total += static_cast<int64_t>(row.size());
  }
  return total == 0 ? 0.0 : static_cast<double>(inked) / static_cast<double>(total);
}

}  // namespace pzn::bench
