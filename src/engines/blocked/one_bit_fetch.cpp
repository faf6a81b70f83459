#include "engines/blocked/one_bit_fetch.h"

namespace pzn::blocked {
namespace {

// Of a dot's two candidate pixels the one with the larger key is used,
// the first on a tie.
const uint8_t* PickCandidate(const uint8_t* first) {
  const uint8_t* second = first + 4;
  const auto key = [](const uint8_t* p) {
    return static_cast<uint16_t>(4 * p[0] + 4 * p[1] + p[2] + 16 * p[3]);
  };
  return key(second) > key(first) ? second : first;
}

}  // namespace

OneBitPixelCursor::OneBitPixelCursor(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow) {
  switch (pixelRepeat) {
    case -1:
      kind_ = Kind::kTwoCandidates;
      break;
    case 1:
      kind_ = Kind::kOnePixel;
      break;
    case 3:
      kind_ = Kind::kOnePixelPerTwoBlocks;
      break;
    default:
      kind_ = Kind::kTwoPixels;
      break;
  }
  pixels_[0] = args.inputRows[0];
  if (sharedRow) {
    pixels_[1] = args.inputRows[0];
    attributes_[0] = args.inputRows[1];
    attributes_[1] = args.inputRows[1];
  } else {
    pixels_[1] = args.inputRows[1];
    attributes_[0] = args.inputRows[2];
    attributes_[1] = args.inputRows[3];
  }
}

void OneBitPixelCursor::Advance(int32_t pixelBytes, int32_t attributeBytes) {
  for (int row = 0; row < 2; ++row) {
    pixels_[row] += pixelBytes;
    if (attributes_[row] != nullptr) attributes_[row] += attributeBytes;
  }
}

void OneBitPixelCursor::Next(BlockPixels& block) {
  for (int row = 0; row < 2; ++row) {
    const uint8_t* pixels = pixels_[row];
    const uint8_t* attributes = attributes_[row];
    const uint8_t** pixel = block.pixel + 2 * row;
    uint8_t* attribute = block.attribute + 2 * row;
    switch (kind_) {
      case Kind::kTwoPixels:
        pixel[0] = pixels;
        pixel[1] = pixels + 4;
        attribute[0] = Attribute(attributes, 0);
        attribute[1] = Attribute(attributes, 1);
        break;
      case Kind::kOnePixel:
      case Kind::kOnePixelPerTwoBlocks:
        pixel[0] = pixels;
        pixel[1] = pixels;
        attribute[0] = Attribute(attributes, 0);
        attribute[1] = attribute[0];
        break;
      case Kind::kTwoCandidates:
        pixel[0] = PickCandidate(pixels);
        pixel[1] = PickCandidate(pixels + 8);
        attribute[0] = kFirstTableAttribute;
        attribute[1] = kFirstTableAttribute;
        break;
    }
  }
  switch (kind_) {
    case Kind::kTwoPixels:
      Advance(8, 2);
      break;
    case Kind::kOnePixel:
      Advance(4, 1);
      break;
    case Kind::kOnePixelPerTwoBlocks:
      if (!holdPixel_) Advance(4, 1);
      holdPixel_ = !holdPixel_;
      break;
    case Kind::kTwoCandidates:
      Advance(16, 0);
      break;
  }
}

}  // namespace pzn::blocked
