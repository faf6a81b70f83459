// The band loop of a print job: a page of engine input, scaled to the dot
// grid, through Halftone a band at a time.
#pragma once

#include "T_pzn73q.h"
#include "image/dot_planes.h"
#include "image/image.h"
#include "pzn/progress.h"

namespace pzn::cli {

struct PageResult {
  int32_t rc = RC_OK;
  int failedRow = -1;  // first row of the band that failed
  int failedRows = 0;
  image::DotPlanes dots;
};

// Rows per Halftone call: pairs for the engines that take them, else four.
int BandRows(int mode);

// input holds the engine's pixels (4 or 1 bytes each) at image resolution;
// each dot takes the pixel it lies in.
PageResult HalftonePage(HalftoneInstance* instance, int mode, int bits, const image::Image& input,
                        int width, int height, Progress& progress);

}  // namespace pzn::cli
