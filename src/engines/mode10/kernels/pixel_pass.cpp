#include "engines/mode10/kernels/pixel_pass.h"

namespace pzn::mode10 {

namespace {

constexpr int kPixelBytes = 4;
constexpr int kBlankSum = 3 * 255;

}  // namespace

PixelPass::PixelPass(const RowJob& job, const RowColumns& columns)
    : pixels_(job.pixels),
      attributes_(job.attributes),
      columns_(columns),
      pixelRepeat_(job.pixelRepeat),
      lookup_(job) {}

void PixelPass::Read(DotChunk& chunk) {
  // One dot a pixel and one grid are the common cases; their loops need
  // not count repeats nor read attributes.
  const bool dotPerPixel = pixelRepeat_ <= 0;
  if (lookup_.OneGrid()) {
    dotPerPixel ? ReadDots<true, true>(chunk) : ReadDots<false, true>(chunk);
  } else {
    dotPerPixel ? ReadDots<true, false>(chunk) : ReadDots<false, false>(chunk);
  }
}

template <bool kDotPerPixel, bool kOneGrid>
void PixelPass::ReadDots(DotChunk& chunk) {
  // Locals, so that the stores into the chunk cannot be taken to change
  // them. Without attributes every pixel takes the first grid: the pass
  // reads one attribute byte standing still.
  const uint8_t* pixels = pixels_;
  const uint8_t* attributes = attributes_ != nullptr ? attributes_ : &kFirstGridAttribute;
  const int attributeStep = attributes_ != nullptr ? 1 : 0;
  int32_t repeat = repeat_;
  AmountLookup lookup = lookup_;
  const DitherColumn* const dither = columns_.dither;
  const int32_t pixelRepeat = pixelRepeat_;

  int32_t blankDots = 0;
  uint32_t x = chunk.firstDot;
  for (int32_t i = 0; i < chunk.count; ++i, ++x) {
    const uint8_t component[AmountLookup::kAxes] = {pixels[0], pixels[1], pixels[2]};
    const uint8_t* const grid =
        kOneGrid ? lookup.Grid(kFirstGridAttribute) : lookup.Grid(*attributes);
    if (kDotPerPixel || ++repeat > pixelRepeat) {
      repeat = 0;
      pixels += kPixelBytes;
      if (!kOneGrid) attributes += attributeStep;
    }

    const bool blank = component[0] + component[1] + component[2] == kBlankSum;
    if (blank) [[unlikely]] {
      chunk.blankDotList[blankDots++] = i;
      chunk.amounts[i] = 0;
      continue;
    }
    const uint32_t column = x & kRowColumnMod;
    const DitherColumn cell = dither[column];
    chunk.amounts[i] = lookup.Look(component, grid, cell.ditherIndex, cell.roundUp);
  }

  chunk.blankDots = blankDots;
  chunk.blankDotList[blankDots] = kChunkDots;
  pixels_ = pixels;
  if (!kOneGrid && attributes_ != nullptr) attributes_ = attributes;
  repeat_ = repeat;
  lookup_ = lookup;
}

}  // namespace pzn::mode10
