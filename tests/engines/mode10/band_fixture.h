// A completed mode-10 instance with pixel, attribute and output rows for
// driving the row kernel and the band routine.
#pragma once

#include <functional>

#include "engines/mode10/band.h"
#include "engines/mode10/mode10_fixture.h"

namespace pzn::mode10::testing {

// Only the three colour bytes of a pixel; PixelRow adds the fourth byte that the row format
// carries.
struct Pixel {
  uint8_t c0, c1, c2;
};
constexpr Pixel kBlank = {255, 255, 255};
constexpr Pixel kInk = {0, 0, 0};

inline Bytes PixelRow(const std::vector<Pixel>& pixels) {
  Bytes b;
  // Four bytes per pixel, so eight pixels give 32 bytes. The fourth is the same 0x99 for blank and
  // ink, so it cannot tell two pixels apart.
  for (const Pixel& p : pixels) b.insert(b.end(), {p.c0, p.c1, p.c2, 0x99});
  return b;
}

// Grid on the 32 even levels whose four amounts at node (i, j, k) are
// amount(i), so that resampling keeps it as it is.
inline OldGrid GridByFirstNode(const std::function<uint8_t(int)>& amount) {
  OldGrid grid = OldGrid::Filled(EvenLevels(), 0);
  for (int i = 0; i < kGridNodes; ++i) {
    for (int j = 0; j < kGridNodes; ++j) {
      for (int k = 0; k < kGridNodes; ++k) {
        uint8_t* node = grid.Node(i, j, k);
        for (int b = 0; b < 4; ++b) node[b] = amount(i);
      }
    }
  }
  return grid;
}

inline OldGrid UniformGrid(uint8_t amount) { return OldGrid::Filled(EvenLevels(), amount); }

constexpr int32_t kPlaneStride = 32;

// Output rows of four planes, kPlaneStride bytes apart, filled with a
// marker.
struct OutputRows {
  explicit OutputRows(uint8_t fill = 0) {
    for (Bytes& r : rows) r.assign(4 * kPlaneStride, fill);
    // These point into this object's own rows, so a copy of the struct would still write into the
    // rows of its source.
    pointers[0] = rows[0].data();
    pointers[1] = rows[1].data();
  }
  uint8_t Byte(int row, int plane, int index) const {
    return rows[row][plane * kPlaneStride + index];
  }
  Bytes rows[2];
  uint8_t* pointers[2];
};

class CompletedInstance : public Mode10Instance {
 public:
  CompletedInstance(const Bytes& matrix, const std::vector<Split>& splits, OldGrid first,
                    int32_t rowWidth = 100)
      : Mode10Instance(rowWidth) {
    // The grid has to be in place before Complete, whose node-list step resamples it. The outcome
    // is stored because a constructor cannot return it; tests check CompletionResult.
    UseGrid(0, std::move(first));
    complete_ = Complete(NodeList(EvenLevels()), matrix, SplitTable(splits));
  }
  CompletedInstance(const Bytes& matrix, const std::vector<Split>& splits, OldGrid first,
                    OldGrid second)
      : Mode10Instance() {
    UseGrid(0, std::move(first));
    UseGrid(1, std::move(second));
    complete_ = Complete(NodeList(EvenLevels()), matrix, SplitTable(splits));
  }
  int32_t CompletionResult() const { return complete_; }

  void FillErrorRows(int32_t value) {
    int32_t* cells = ErrorCells(**this);
    // params.rowWidth is already one more than the constructor's rowWidth (101 for 100). Both
    // margins are filled as well, so a test can tell whether a band touched them.
    const int32_t dots = (*this)->params.rowWidth + 2 * kErrorMargin;
    for (int32_t dot = 0; dot < dots; ++dot) {
      for (int lane : {kInk0ErrorLane, kInk1ErrorLane, kInk3ErrorLane}) {
        cells[kErrorLanes * dot + lane] = value;
      }
    }
  }

  // Calls the row kernel without Mode10Band, so none of the band routine's argument checks or
  // error-row clearing happen. row picks the output buffer, while rowNumber is the number the
  // kernel sees.
  void Row(const Bytes& pixels, const uint8_t* attributes, OutputRows& out, int32_t count,
           int32_t start = 0, int32_t bitOffset = 0, int32_t rowNumber = 0, int row = 0) {
    BandArgs band{};
    band.planeStride = kPlaneStride;
    band.bitOffset = bitOffset;
    band.count = count;
    band.start = start;
    RowJob job = BandJobOf(**this, band);
    job.pixels = pixels.data();
    job.attributes = attributes;
    job.output = out.pointers[row];
    job.rowNumber = rowNumber;
    Mode10Row(job);
  }

 private:
  int32_t complete_;
};

}  // namespace pzn::mode10::testing
