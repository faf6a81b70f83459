/*
 * Opens a PNG as a source of 8-bit gray or RGB rows, with transparency already laid on white. Open
 * checks the header and sizes, takes the profile and orientation, and sets up libpng's conversions
 * before it allocates pixels. ReadRows then decodes one row at a time, or the whole image on the
 * first call if it is interlaced. libpng's errors jump from OnError back into Guarded, and Check
 * turns them into exceptions. OpenPng runs these steps and passes the source on to Oriented.
 */
#include <png.h>

#include <cstdio>
#include <cstring>

#include "image/reader_support.h"

namespace pzn::image {
namespace {

// The most deflate expands: 258 bytes from a two-bit match.
constexpr uint64_t kDeflateExpansion = 1032;

// Reads a PNG row by row. libpng reports errors by a long jump; every call
// into it goes through Guarded, whose frame holds nothing to destroy, and
// the fault is thrown as an exception once back.
class PngSource final : public ImageSource {
 public:
  // Opening is left to Open, so that the object is complete by then and its destructor releases
  // the file and libpng's structures if Open throws.
  explicit PngSource(const std::string& path) : path_(path) {}

  // Reads the header and checks the declared size before any pixel memory.
  void Open() {
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr) throw ImageError(path_ + ": cannot open");
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    if (png_ != nullptr) pngInfo_ = png_create_info_struct(png_);
    if (pngInfo_ == nullptr) throw ImageError(path_ + ": out of memory for the PNG reader");
    // The pointer given here is what png_get_io_ptr returns, in ReadData and in the lambdas that
    // capture nothing.
    png_set_read_fn(png_, this, ReadData);
    // Ancillary chunks with a bad checksum are skipped, not fatal.
    png_set_crc_action(png_, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    Check(Guarded([](png_structp png, png_infop info) { png_read_info(png, info); }));
    const png_uint_32 width = png_get_image_width(png_, pngInfo_);
    const png_uint_32 height = png_get_image_height(png_, pngInfo_);
    CheckImageSize(path_, "PNG", width, height);
    // Here the row size is still that of the stored samples, because no conversion has been
    // requested yet. It is the right size to hold against the compressed file.
    CheckAgainstFileSize(path_, "PNG", uint64_t{png_get_rowbytes(png_, pngInfo_)} * height,
                         kDeflateExpansion);
    interlaced_ = png_get_interlace_type(png_, pngInfo_) != PNG_INTERLACE_NONE;
    // Interlaced images need the whole decoded picture in memory, so they have to pass a further
    // size check.
    if (interlaced_) CheckWholeImageSize(path_, "interlaced", width, height);

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png_, pngInfo_, &name, &compression, &profile, &profileLength) != 0) {
      // The profile memory belongs to libpng and goes away with its structures, hence the copy.
      info_.iccProfile.assign(profile, profile + profileLength);
    }
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png_, pngInfo_, &exifLength, &exif) != 0) {
      orientation_ = ExifOrientation(exif, exifLength);
    }
    double gamma = 0;
    // The gAMA value is used only when neither a profile nor an sRGB chunk describes the colours;
    // samples are then converted to sRGB.
    if (info_.iccProfile.empty() && png_get_valid(png_, pngInfo_, PNG_INFO_sRGB) == 0 &&
        png_get_gAMA(png_, pngInfo_, &gamma) != 0 && gamma > 0) {
      png_set_gamma(png_, PNG_DEFAULT_sRGB, gamma);
    }

    const int colourType = png_get_color_type(png_, pngInfo_);
    // These requests bring every kind of PNG to 8-bit samples: 16-bit ones are scaled down,
    // smaller ones get a byte each, palettes become RGB and low-depth gray is stretched to 0 ...
    // 255. A tRNS chunk becomes an alpha channel. All of them must come before
    // png_read_update_info, which makes the channel count and row size below describe the
    // converted rows.
    png_set_scale_16(png_);
    png_set_packing(png_);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
    if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png_);
    if (png_get_valid(png_, pngInfo_, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png_);
    if (interlaced_) png_set_interlace_handling(png_);
    Check(Guarded([](png_structp png, png_infop info) { png_read_update_info(png, info); }));
    decodedChannels_ = png_get_channels(png_, pngInfo_);
    // One or two channels are gray without or with alpha, three or four are RGB without or with
    // alpha.
    const bool colour = decodedChannels_ >= 3;
    info_.width = static_cast<int>(width);
    info_.height = static_cast<int>(height);
    info_.space = colour ? ColourSpace::kRgb : ColourSpace::kGray;
    if (png_get_rowbytes(png_, pngInfo_) != static_cast<size_t>(width) * decodedChannels_) {
      throw ImageError(path_ + ": PNG rows do not decode to 8-bit samples");
    }
    // A 10 x 10 RGB image needs 30 bytes here, or 300 if it is interlaced.
    decoded_.resize(static_cast<size_t>(width) * decodedChannels_ * (interlaced_ ? height : 1));
  }

  ~PngSource() override { Close(); }
  PngSource(const PngSource&) = delete;
  PngSource& operator=(const PngSource&) = delete;

  int orientation() const { return orientation_; }

  // Rows come strictly in order, with nextRow_ carrying the position from call to call. Asking for
  // more than remain throws before anything is read.
  void ReadRows(uint8_t* rows, int rowCount) override {
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    const size_t decodedRowBytes = static_cast<size_t>(info_.width) * decodedChannels_;
    if (interlaced_ && !wholeRead_) {
      // The vector lives in this frame, outside Guarded, so a jump out of libpng does not skip its
      // destructor. The member rowPointers_ only carries its address into the lambda.
      std::vector<png_bytep> rowPointers(static_cast<size_t>(info_.height));
      for (size_t y = 0; y < rowPointers.size(); ++y) {
        rowPointers[y] = decoded_.data() + decodedRowBytes * y;
      }
      rowPointers_ = rowPointers.data();
      Check(Guarded([](png_structp png, png_infop) {
        png_read_image(png, static_cast<PngSource*>(png_get_io_ptr(png))->rowPointers_);
      }));
      wholeRead_ = true;
    }
    const size_t rowBytes = static_cast<size_t>(info_.width) * ChannelsOf(info_.space);
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      const uint8_t* decoded = decoded_.data();
      if (interlaced_) {
        decoded += decodedRowBytes * static_cast<size_t>(nextRow_);
      } else {
        Check(Guarded([](png_structp png, png_infop) {
          png_read_row(png, static_cast<PngSource*>(png_get_io_ptr(png))->decoded_.data(), nullptr);
        }));
      }
      LayOnWhite(decoded, rows + rowBytes * r);
    }
  }

 private:
  template <typename Call>
  bool Guarded(Call call) {
    // The jump target is valid only while this frame is active, so it is set anew for each guarded
    // call.
    if (setjmp(png_jmpbuf(png_)) != 0) return false;
    call(png_, pngInfo_);
    return true;
  }

  void Check(bool succeeded) {
    if (succeeded) return;
    throw ImageError(path_ + ": " + message_);
  }

  // Transparent pixels are laid on white paper.
  void LayOnWhite(const uint8_t* decoded, uint8_t* out) const {
    const int colours = decodedChannels_ >= 3 ? 3 : 1;
    const bool alpha = decodedChannels_ == colours + 1;
    if (!alpha) {
      std::memcpy(out, decoded, static_cast<size_t>(info_.width) * colours);
      return;
    }
    for (int x = 0; x < info_.width; ++x) {
      const uint8_t* in = decoded + static_cast<size_t>(x) * decodedChannels_;
      for (int c = 0; c < colours; ++c) {
        // Blends with 255 by alpha and rounds to nearest. Sample 100 at alpha 128 gives (12800 +
        // 32385 + 127) / 255 = 177; alpha 0 gives 255 and alpha 255 the sample itself.
        out[c] =
            static_cast<uint8_t>((in[c] * in[colours] + 255 * (255 - in[colours]) + 127) / 255);
      }
      out += colours;
    }
  }

  // Works from any stage of Open, since members not yet set are null, and a second call does
  // nothing.
  void Close() {
    if (png_ != nullptr)
      png_destroy_read_struct(&png_, pngInfo_ != nullptr ? &pngInfo_ : nullptr, nullptr);
    png_ = nullptr;
    pngInfo_ = nullptr;
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

  static void ReadData(png_structp png, png_bytep data, size_t length) {
    auto* self = static_cast<PngSource*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, self->file_) != length) {
      // libpng needs exactly the bytes it asked for. png_error does not return; it ends in
      // OnError.
      png_error(
          png, std::ferror(self->file_) != 0 ? "PNG data cannot be read" : "PNG data is truncated");
    }
  }

  static void OnError(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngSource*>(png_get_error_ptr(png));
    // The text is copied, cut to the buffer if need be, because Check reads it only after the
    // jump.
    std::snprintf(self->message_, sizeof self->message_, "%s", message);
    png_longjmp(png, 1);
  }

  // Without this handler libpng would print warnings to stderr.
  static void OnWarning(png_structp, png_const_charp) {}

  std::string path_;
  std::FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop pngInfo_ = nullptr;
  char message_[256] = "PNG cannot be read";
  bool interlaced_ = false;
  bool wholeRead_ = false;
  int decodedChannels_ = 0;
  int orientation_ = 1;
  int nextRow_ = 0;
  std::vector<uint8_t> decoded_;
  png_bytep* rowPointers_ = nullptr;
};

}  // namespace

std::unique_ptr<ImageSource> OpenPng(const std::string& path) {
  auto png = std::make_unique<PngSource>(path);
  png->Open();
  // Read before the call below, as moving png empties the pointer and the order in which arguments
  // are evaluated is not fixed.
  const int orientation = png->orientation();
  return Oriented(std::move(png), orientation, path);
}

}  // namespace pzn::image
