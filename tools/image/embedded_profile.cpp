/*
 * Wraps an image source so that its rows come out in the built-in space. InBuiltInSpace wraps only
 * when there is something to convert; the wrapper then reads into the caller's buffer and converts
 * there, row by row, through one scratch row.
 */
#include "image/embedded_profile.h"

#include <cstring>

#include "image/colour_conversion.h"

namespace pzn::image {
namespace {

class BuiltInSpaceSource final : public ImageSource {
 public:
  BuiltInSpaceSource(std::unique_ptr<ImageSource> source, std::unique_ptr<IccTransform> transform)
      : source_(std::move(source)), transform_(std::move(transform)) {
    // Goes through source_, because the parameter has already been moved from.
    info_ = source_->info();
    // Cleared so that a later stage does not apply the profile a second time.
    info_.iccProfile.clear();
    row_.resize(static_cast<size_t>(info_.width) * ChannelsOf(info_.space));
  }

  void ReadRows(uint8_t* rows, int rowCount) override {
    source_->ReadRows(rows, rowCount);
    for (int r = 0; r < rowCount; ++r) {
      // The scratch row's size doubles as the row stride, which holds because the conversion keeps
      // the channel count.
      uint8_t* row = rows + row_.size() * r;
      transform_->Apply(row, row_.data(), info_.width);
      std::memcpy(row, row_.data(), row_.size());
    }
  }

 private:
  std::unique_ptr<ImageSource> source_;
  std::unique_ptr<IccTransform> transform_;
  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<ImageSource> InBuiltInSpace(std::unique_ptr<ImageSource> source,
                                            const std::string& path) {
  // Refers into source, so it must not be used once source is moved.
  const ImageInfo& info = source->info();
  std::unique_ptr<IccTransform> transform =
      IccTransform::ToBuiltInSpace(info.iccProfile, path, info.space);
  if (!transform) return source;
  return std::make_unique<BuiltInSpaceSource>(std::move(source), std::move(transform));
}

}  // namespace pzn::image
