// Honouring an image's embedded ICC profile when no profiles are given.
#pragma once

#include <memory>
#include <string>

#include "image/image_source.h"

namespace pzn::image {

// The rows of source converted from its embedded gray or RGB profile into
// the built-in gray or sRGB space the conversions without profiles assume;
// source itself when it has no embedded profile or is CMYK (which goes in
// as it is). The result reports no embedded profile. path names the image
// in errors.
std::unique_ptr<ImageSource> InBuiltInSpace(std::unique_ptr<ImageSource> source,
                                            const std::string& path);

}  // namespace pzn::image
