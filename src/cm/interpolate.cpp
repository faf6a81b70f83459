/*
 * Finds the grid cell around a colour and blends four of its corners with integer weights. Locate
 * does the geometry once per colour, and CornerSum then runs once per output channel and slice.
 * The sums stay multiplied by the cell width until the final division, which truncates, so
 * precision is lost in one place only.
 */
#include "cm/interpolate.h"

#include "cm/grid_geometry.h"
#include "interpolation/tetrahedron.h"

namespace pzn {
namespace {

// A point located in its cell: the cell's upper node per axis and the
// walk through the tetrahedron around the point.
struct CellPoint {
  int32_t cell[3];
  uint32_t width;
  TetrahedronWalk<uint32_t> walk;
};

CellPoint Locate(const CmLut& lut, uint32_t x, uint32_t y, uint32_t z) {
  const uint8_t* p1 = lut.gridNodes[0];
  const uint8_t* p2 = lut.gridNodes[1];
  const uint8_t* p3 = lut.gridNodes[2];
  const int32_t i = CellIndex(p1, lut.gridPoints[0], x);
  const int32_t j = CellIndex(p2, lut.gridPoints[1], y);
  const int32_t k = CellIndex(p3, lut.gridPoints[2], z);
  // Adjacent nodes must differ, since the cell widths are used as divisors.
  const uint32_t r = p1[i] - p1[i - 1];
  const uint32_t fx = x - p1[i - 1];
  // The other two fractions are rescaled to the width of the axis-1 cell so that all three share
  // one unit. With r = 32 and an axis-2 cell from 16 to 32, y = 20 gives 4 * 32 / 16 = 8.
  const uint32_t fy = (y - p2[j - 1]) * r / static_cast<uint32_t>(p2[j] - p2[j - 1]);
  const uint32_t fz = (z - p3[k - 1]) * r / static_cast<uint32_t>(p3[k] - p3[k - 1]);
  const uint32_t fraction[3] = {fx, fy, fz};
  return {{i, j, k}, r, WalkThroughCell(r, fraction)};
}

// Weighted corner sum of one channel over slice l of axis 4.
uint32_t CornerSum(const CmLut& lut, const CellPoint& point, int32_t l, uint32_t channel) {
  int32_t node[3] = {point.cell[0] - 1, point.cell[1] - 1, point.cell[2] - 1};
  uint32_t sum = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // The walk begins at the cell's lower node, and each further corner is one step along the axis
    // the walk names next.
    if (corner > 0) ++node[point.walk.axis[corner - 1]];
    const size_t offset = NodeOffset(lut, node[0], node[1], node[2], l);
    sum += point.walk.weight[corner] * lut.gridData[offset + channel];
  }
  return sum;
}

}  // namespace

int32_t Interpolate3(const CmInstance& instance, int32_t count, const uint8_t* pixels,
                     uint8_t* out) {
  const CmLut& lut = *instance.lut;
  for (int32_t n = 0; n < count; ++n) {
    const uint8_t* pixel = pixels + static_cast<size_t>(n) * instance.pixelStride;
    const CellPoint point = Locate(lut, pixel[instance.inputOffset1], pixel[instance.inputOffset2],
                                   pixel[instance.inputOffset3]);
    uint8_t* target = out + static_cast<size_t>(n) * lut.outChannels;
    for (uint32_t ch = 0; ch < lut.outChannels; ++ch) {
      target[ch] = static_cast<uint8_t>(CornerSum(lut, point, 0, ch) / point.width);
    }
  }
  return RC_OK;
}

int32_t Interpolate4(const CmLut& lut, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t* out) {
  const CellPoint point = Locate(lut, a, b, c);
  const uint8_t* p3 = lut.gridNodes[2];
  // The fourth input is located on the third axis's nodes, so both axes need equal node counts,
  // which ReadClut enforces.
  const int32_t l = CellIndex(p3, lut.gridPoints[2], d);
  const uint32_t lo = p3[l - 1];
  const uint32_t hi = p3[l];
  for (uint32_t ch = 0; ch < lut.outChannels; ++ch) {
    const uint32_t upper = CornerSum(lut, point, l, ch);
    const uint32_t lower = CornerSum(lut, point, l - 1, ch);
    // Blends the two slices linearly. Between nodes 0 and 255, d = 51 weights the upper slice 51
    // and the lower one 204.
    out[ch] =
        static_cast<uint8_t>(((d - lo) * upper + (hi - d) * lower) / ((hi - lo) * point.width));
  }
  return RC_OK;
}

}  // namespace pzn
