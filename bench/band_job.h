// One halftone job ready for banding: the colour table built from the demo
// profile, a halftone instance with its resource sequence done, a page of
// one kind of content and output rows. Band() then halftones the next
// band of rows, continuing down the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "band_images.h"
#include "engines/shared/simd_target.h"
#include "scenario/scenario.h"

namespace pzn::bench {

// Dots per row of an A4 page at 1440 dpi.
constexpr int kA4DotsAt1440 = 8268;
// Rows halftoned per Band() call.
constexpr int kBandRows = 8;

int A4Width(int hRes);
int PlanesOf(int mode);

class BandJob {
 public:
  // The instance runs its kernels with simdTarget, which must run here.
  BandJob(scenario::ResourceStore& store, const scenario::ProfileRow& row, int mode,
          Content content, SimdTarget simdTarget);
  ~BandJob();
  BandJob(const BandJob&) = delete;
  BandJob& operator=(const BandJob&) = delete;

  // RC_OK once the job is ready; otherwise the step that failed.
  int32_t result() const { return result_; }
  const std::string& failure() const { return failure_; }

  int32_t Band();

  int width() const { return image_.width; }
  int64_t dotsPerBand() const { return static_cast<int64_t>(image_.width) * kBandRows; }
  // Bytes the halftone instance holds: its record and every block it owns.
  int64_t InstanceBytes() const;
  // Adds the output rows of the last band.
  void AddOutput(scenario::Digest& digest) const;
  // Share of output bytes that carry at least one dot.
  double InkedShare() const;

 private:
  void Fail(int32_t result, std::string step);
  int32_t CallHalftone(int firstRow, int rowCount);

  int mode_;
  int32_t result_ = RC_OK;
  std::string failure_;
  CmInstance* cm_ = nullptr;
  HalftoneInstance* instance_ = nullptr;
  const BandImage& image_;
  std::vector<uint8_t> attributes_;
  int planeStride_ = 0;
  std::vector<std::vector<uint8_t>> output_;
  int32_t nextRow_ = 0;
};

}  // namespace pzn::bench
