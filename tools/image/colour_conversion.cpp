/*
 * Converts runs of pixels between colour spaces, either through a LittleCMS transform or by
 * built-in integer arithmetic. The public constructors and ToBuiltInSpace open an input and an
 * output profile and hand both to Build, which checks them, makes the transform and closes them,
 * so an IccTransform keeps just the transform handle. ToInkInputs goes through such a transform
 * when it is given one, while ToRgb and ToInkAmount use the arithmetic alone and share CmykToRgb.
 * The free functions keep nothing between calls, so an image may be passed through in pieces of
 * any number of pixels.
 */
#include "image/colour_conversion.h"

#include <lcms2.h>

namespace pzn::image {
namespace {

cmsHPROFILE BuiltInProfile(ColourSpace space) {
  if (space == ColourSpace::kGray) {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    // The profile holds its own copy of the curve, so this one is released here.
    cmsFreeToneCurve(gamma);
    return profile;
  }
  return cmsCreate_sRGBProfile();
}

cmsHPROFILE OpenProfile(const std::string& path, ColourSpace space) {
  if (path.empty()) return BuiltInProfile(space);
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (profile == nullptr) throw ImageError(path + ": not a readable ICC profile");
  return profile;
}

cmsHPROFILE ProfileFromBytes(const std::vector<uint8_t>& bytes, const std::string& sourceName,
                             ColourSpace space) {
  if (bytes.empty()) return BuiltInProfile(space);
  cmsHPROFILE profile =
      cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  if (profile == nullptr) throw ImageError(sourceName + ": embedded ICC profile is not readable");
  return profile;
}

// Interleaved 8-bit layouts. Each must stay in step with ChannelsOf, since Apply is given a pixel
// count and LittleCMS works out the byte steps from the format.
cmsUInt32Number FormatOf(ColourSpace space) {
  switch (space) {
    case ColourSpace::kGray:
      return TYPE_GRAY_8;
    case ColourSpace::kRgb:
      return TYPE_RGB_8;
    case ColourSpace::kCmyk:
      return TYPE_CMYK_8;
  }
  return TYPE_RGB_8;
}

cmsColorSpaceSignature SignatureOf(ColourSpace space) {
  switch (space) {
    case ColourSpace::kGray:
      return cmsSigGrayData;
    case ColourSpace::kRgb:
      return cmsSigRgbData;
    case ColourSpace::kCmyk:
      return cmsSigCmykData;
  }
  return cmsSigRgbData;
}

uint8_t Luma(const uint8_t* rgb) {
  // The weights add up to 1000 and the 500 rounds to nearest, so white gives exactly 255 and
  // nothing exceeds it. Pure red: (299 x 255 + 500) / 1000 = 76.
  return static_cast<uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb) {
  // The product is at most 65025 and the division truncates: cyan 100 with black 55 gives 155 x
  // 200 / 255 = 121. Full black gives 0 whatever the other inks are.
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<uint8_t>((255 - cmyk[c]) * (255 - cmyk[3]) / 255);
}

}  // namespace

IccTransform::IccTransform(const std::string& inputProfile, const std::string& outputProfile,
                           ColourSpace source) {
  // Tested before any profile is opened, so there is no handle to release yet.
  if (outputProfile.empty()) throw ImageError("an output ICC profile (CMYK) is needed");
  cmsHPROFILE in = OpenProfile(inputProfile, source);
  cmsHPROFILE out = cmsOpenProfileFromFile(outputProfile.c_str(), "r");
  if (out == nullptr) {
    // A constructor that throws never runs the destructor, and Build, which would close this
    // handle, has not been reached.
    cmsCloseProfile(in);
    throw ImageError(outputProfile + ": not a readable ICC profile");
  }
  Build(in, inputProfile.empty() ? std::string("input profile") : inputProfile, out, outputProfile,
        source, ColourSpace::kCmyk);
}

IccTransform::IccTransform(const std::vector<uint8_t>& inputProfile, const std::string& sourceName,
                           const std::string& outputProfile, ColourSpace source) {
  if (outputProfile.empty()) throw ImageError("an output ICC profile (CMYK) is needed");
  cmsHPROFILE in = ProfileFromBytes(inputProfile, sourceName, source);
  cmsHPROFILE out = cmsOpenProfileFromFile(outputProfile.c_str(), "r");
  if (out == nullptr) {
    cmsCloseProfile(in);
    throw ImageError(outputProfile + ": not a readable ICC profile");
  }
  // The input name passed on becomes the start of Build's message, so a fault points at the image
  // that carries the profile and not at a profile file.
  Build(in, sourceName + ": embedded ICC profile", out, outputProfile, source, ColourSpace::kCmyk);
}

std::unique_ptr<IccTransform> IccTransform::ToBuiltInSpace(const std::vector<uint8_t>& inputProfile,
                                                           const std::string& sourceName,
                                                           ColourSpace source) {
  // Null means that the pixels need no conversion, and is not an error.
  if (source == ColourSpace::kCmyk || inputProfile.empty()) return nullptr;
  std::unique_ptr<IccTransform> transform(new IccTransform());
  cmsHPROFILE in = ProfileFromBytes(inputProfile, sourceName, source);
  // Source and target are the same space, so a converted row is as long as the original.
  transform->Build(in, sourceName + ": embedded ICC profile", BuiltInProfile(source),
                   "built-in profile", source, source);
  return transform;
}

// Takes over both profile handles and closes them whether or not it succeeds; callers must not use
// them afterwards.
void IccTransform::Build(void* input, const std::string& inputName, void* output,
                         const std::string& outputName, ColourSpace source, ColourSpace target) {
  cmsHPROFILE in = input;
  cmsHPROFILE out = output;
  // Faults are collected and thrown last, so that every path passes the two closes.
  std::string fault;
  // Compares the profile with the image's kind first: an RGB profile in a gray image is reported
  // by name instead of as a failed transform.
  if (cmsGetColorSpace(in) != SignatureOf(source)) {
    fault = inputName + ": does not describe " + NameOf(source) + " images";
  } else if (cmsGetColorSpace(out) != SignatureOf(target)) {
    fault = outputName + ": not a " + (target == ColourSpace::kCmyk ? "CMYK" : NameOf(target)) +
            " profile";
  } else {
    transform_ =
        cmsCreateTransform(in, FormatOf(source), out, FormatOf(target), INTENT_PERCEPTUAL, 0);
    if (transform_ == nullptr) fault = outputName + ": LittleCMS cannot build the transform";
  }
  // A finished transform no longer needs its profiles.
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  // When this throws, transform_ is still null, so a constructor that fails here leaves no
  // transform behind.
  if (!fault.empty()) throw ImageError(fault);
}

IccTransform::~IccTransform() {
  if (transform_ != nullptr) cmsDeleteTransform(transform_);
}

void IccTransform::Apply(const uint8_t* source, uint8_t* out, int count) const {
  cmsDoTransform(transform_, source, out, static_cast<cmsUInt32Number>(count));
}

void ToInkInputs(const uint8_t* source, ColourSpace space, int count, const IccTransform* transform,
                 uint8_t* out) {
  const size_t bytes = static_cast<size_t>(count) * 4;
  // The transform must have been built for this source space and for CMYK output; space is not
  // looked at in this branch. One from ToBuiltInSpace would write one or three bytes per pixel
  // where four are expected.
  if (transform != nullptr) {
    transform->Apply(source, out, count);
    // CMYK from LittleCMS has 0 for no ink, the tables have 255 for it: 0 becomes 255 and 255
    // becomes 0.
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(255 - out[i]);
    return;
  }
  const int channels = ChannelsOf(space);
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = source + static_cast<size_t>(i) * channels;
    uint8_t* q = out + static_cast<size_t>(i) * 4;
    switch (space) {
      case ColourSpace::kGray:
        q[0] = q[1] = q[2] = p[0];
        // 255 asks for no black on this axis, so a black gray pixel goes in as (0, 0, 0, 255).
        q[3] = 255;
        break;
      case ColourSpace::kRgb:
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = 255;
        break;
      case ColourSpace::kCmyk:
        for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(255 - p[c]);
        break;
    }
  }
}

void ToRgb(const uint8_t* source, ColourSpace space, int count, uint8_t* out, int outStep) {
  const int channels = ChannelsOf(space);
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = source + static_cast<size_t>(i) * channels;
    // Widened before multiplying, so that the offset of a late pixel in a large band does not
    // overflow int.
    uint8_t* q = out + static_cast<size_t>(i) * outStep;
    switch (space) {
      case ColourSpace::kGray:
        q[0] = q[1] = q[2] = p[0];
        break;
      case ColourSpace::kRgb:
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        break;
      case ColourSpace::kCmyk:
        CmykToRgb(p, q);
        break;
    }
  }
}

void ToInkAmount(const uint8_t* source, ColourSpace space, int count, uint8_t* out) {
  const int channels = ChannelsOf(space);
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = source + static_cast<size_t>(i) * channels;
    uint8_t rgb[3];
    uint8_t luma = 0;
    switch (space) {
      case ColourSpace::kGray:
        luma = p[0];
        break;
      case ColourSpace::kRgb:
        luma = Luma(p);
        break;
      case ColourSpace::kCmyk:
        CmykToRgb(p, rgb);
        luma = Luma(rgb);
        break;
    }
    // Turns brightness into ink: white has luma 255 and gives 0, pure red has luma 76 and gives
    // 179.
    out[i] = static_cast<uint8_t>(255 - luma);
  }
}

}  // namespace pzn::image
