// The band loop of a print job, streamed: image rows are read and turned
// into engine input, scaled to the dot grid, halftoned a band at a time
// and handed to the writers, each stage on a thread of its own, with a few
// band buffers passed round between them. Memory per page is those
// buffers, whatever the size of the page.
#pragma once

#include <functional>

#include "T_pzn73q.h"
#include "image/dot_planes.h"
#include "image/image_source.h"
#include "pzn/progress.h"

namespace pzn::cli {

// Rows per Halftone call: pairs for the engines that take them, else four.
int BandRows(int mode);

struct PageInput {
  image::ImageSource* image = nullptr;
  int bytesPerDot = 4;  // engine input per dot
  // Turns one image row into engine input, bytesPerDot per pixel.
  std::function<void(const uint8_t* pixels, uint8_t* input)> convertRow;
};

// Takes the next count dot rows of the page, layout.RowBytes() each.
using RowWriter = std::function<void(const uint8_t* rows, int count)>;

// Busy time of each stage, excluding its waits for the others.
struct StageTimes {
  double readMs = 0;
  double convertMs = 0;
  double halftoneMs = 0;
  double writeMs = 0;
  double wallMs = 0;  // of the whole loop
};

struct PageResult {
  int32_t rc = RC_OK;
  int failedRow = -1;  // first row of the band that failed
  int failedRows = 0;
  StageTimes times;
};

// Each dot takes the image pixel it lies in. The Halftone calls run in
// order on a thread started for this page, so that the generator of modes
// 7 and 8 starts as it does for a lone page. Exceptions of the reader and
// the writer (ImageError and the like) reach the caller.
PageResult HalftonePage(HalftoneInstance* instance, int mode, const image::PlaneLayout& layout,
                        int height, const PageInput& input, const RowWriter& write,
                        Progress& progress);

}  // namespace pzn::cli
