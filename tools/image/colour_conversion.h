// From the page's colours to the input pixels of each engine.
//
// The four-input tables take (255 - cyan, 255 - magenta, 255 - yellow,
// 255 - black): 255 is blank paper on every axis. Without ICC profiles the
// built-in conversion hands an RGB pixel to them as (R, G, B, 255), i.e.
// cyan = 255 - R and so on with no black of its own: the tables carry their
// own gray component replacement and light-ink split. A CMYK image goes in
// as it is (inverted). With ICC profiles, LittleCMS converts the image to
// the output profile's CMYK first.
//
// The three-input four-ink tables take RGB; CMYK images are turned into RGB
// as R = (255 - C) x (255 - K) / 255 and so on.
//
// The single-ink engines take an ink amount, 0 for paper, 255 for full
// black: 255 minus the pixel's luma (0.299 R + 0.587 G + 0.114 B).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/image.h"

namespace pzn::image {

// A LittleCMS transform from an image's colour space to CMYK, or from an
// embedded profile to the built-in space of the same kind.
class IccTransform {
 public:
  // inputProfile may be empty: sRGB, or the built-in gray or CMYK spaces.
  // Throws ImageError when a profile cannot be read or does not fit.
  IccTransform(const std::string& inputProfile, const std::string& outputProfile,
               ColourSpace source);
  // The same with the input profile's bytes (an image's embedded profile;
  // empty for the built-in space); sourceName names the image in errors.
  IccTransform(const std::vector<uint8_t>& inputProfile, const std::string& sourceName,
               const std::string& outputProfile, ColourSpace source);
  // From an embedded gray or RGB profile to the built-in gray or sRGB
  // space, which the conversions without an output profile assume; null
  // for CMYK, which has no built-in space and goes in as it is.
  static std::unique_ptr<IccTransform> ToBuiltInSpace(const std::vector<uint8_t>& inputProfile,
                                                      const std::string& sourceName,
                                                      ColourSpace source);
  ~IccTransform();
  IccTransform(const IccTransform&) = delete;
  IccTransform& operator=(const IccTransform&) = delete;
  // Converts count pixels of the source space into the output space: CMYK
  // (0 = no ink), or the built-in space of the source's kind.
  void Apply(const uint8_t* source, uint8_t* out, int count) const;

 private:
  IccTransform() = default;
  // Makes the transform and closes both profiles; a fault is thrown.
  void Build(void* input, const std::string& inputName, void* output, const std::string& outputName,
             ColourSpace source, ColourSpace target);

  void* transform_ = nullptr;
};

// Conversions of count pixels of space at source, a row or a band of
// rows at a time, so that an image is converted as it is read.
//
// Four-input table pixels, four bytes each; transform may be null (the
// built-in conversion).
void ToInkInputs(const uint8_t* source, ColourSpace space, int count, const IccTransform* transform,
                 uint8_t* out);
// RGB pixels, written outStep bytes apart (3 or more); bytes past the
// third of each are left as they are.
void ToRgb(const uint8_t* source, ColourSpace space, int count, uint8_t* out, int outStep);
// Single-ink amounts, one byte each.
void ToInkAmount(const uint8_t* source, ColourSpace space, int count, uint8_t* out);

}  // namespace pzn::image
