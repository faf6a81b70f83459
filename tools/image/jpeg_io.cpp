// JPEG reading, scan line by scan line, and writing. libjpeg reports errors
// by a long jump; every call into it goes through a guard whose frame holds
// nothing to destroy, and the fault is thrown as an exception once back.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "image/image_io.h"
#include "image/reader_support.h"

namespace pzn::image {
namespace {

// A baseline scan codes a block of 64 samples in no fewer than two bits and
// a progressive one in one; arithmetic coding has no such floor.
constexpr uint64_t kHuffmanExpansion = 4096;
// What the decoder may allocate beyond the rows handed out (the whole
// coefficient store of a progressive image among it).
constexpr long kDecoderMemory = 1L << 30;

// manager must stay the first member: libjpeg hands back a pointer to it, and the handlers cast
// that to the whole JpegError.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

// libjpeg requires that this handler does not return. The text is formatted before the jump, and
// the jump lands in the guard that last called setjmp, which must still be running.
void OnJpegError(j_common_ptr common) {
  auto* error = reinterpret_cast<JpegError*>(common->err);
  common->err->format_message(common, error->message);
  std::longjmp(error->jump, 1);
}

// Notes a file that ends early (the decoder then makes up gray rows and
// warns) and prints nothing.
void NoteJpegWarning(j_common_ptr common, int level) {
  // Negative levels are warnings. Others than the early end are dropped, and decoding carries on
  // past them.
  if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<JpegError*>(common->err)->truncated = true;
  }
}

// Open must succeed once before ReadRows. It is kept apart from the constructor so that when it
// throws, the object is complete and its destructor releases the decoder and the file.
class JpegSource final : public ImageSource {
 public:
  explicit JpegSource(const std::string& path) : path_(path) {
    // Set before the decoder is created, since creation can already report an error.
    decoder_.err = jpeg_std_error(&error_.manager);
    error_.manager.error_exit = OnJpegError;
    error_.manager.emit_message = NoteJpegWarning;
    std::strcpy(error_.message, "JPEG cannot be read");
  }

  ~JpegSource() override {
    if (created_) jpeg_destroy_decompress(&decoder_);
    if (file_ != nullptr) std::fclose(file_);
  }
  // decoder_.err points at this object's own error_, which a copy would still refer to.
  JpegSource(const JpegSource&) = delete;
  JpegSource& operator=(const JpegSource&) = delete;

  void Open() {
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr) throw ImageError(path_ + ": cannot open");
    Check(ReadHeader());
    CheckImageSize(path_, "JPEG", decoder_.image_width, decoder_.image_height);
    if (!decoder_.arith_code) {
      // Multiplied in 64 bits, as 65535 x 65535 x 3 does not fit in 32. A 4000 x 3000 colour image
      // decodes to 36,000,000 bytes, which at 4096 to one takes about 8,789 bytes of file.
      CheckAgainstFileSize(path_, "JPEG",
                           uint64_t{decoder_.image_width} * decoder_.image_height *
                               static_cast<uint64_t>(decoder_.num_components),
                           kHuffmanExpansion);
    }
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&decoder_, &profile, &profileLength)) {
      info_.iccProfile.assign(profile, profile + profileLength);
      // libjpeg allocates the joined profile with malloc and leaves it to the caller to free.
      std::free(profile);
    }
    for (jpeg_saved_marker_ptr marker = decoder_.marker_list; marker != nullptr;
         marker = marker->next) {
      static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
      // APP1 also carries other data such as XMP, so the signature decides. The length is tested
      // first to keep the comparison inside the marker, and the six signature bytes are skipped to
      // reach the Exif data. The first match wins.
      if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
          std::memcmp(marker->data, kExif, 6) == 0) {
        orientation_ = ExifOrientation(marker->data + 6, marker->data_length - 6);
        break;
      }
    }
    // The output space has to be chosen between reading the header, which sets a default, and
    // starting the decoder. YCCK is taken to CMYK because libjpeg does not turn it into RGB by
    // itself.
    switch (decoder_.jpeg_color_space) {
      case JCS_GRAYSCALE:
        decoder_.out_color_space = JCS_GRAYSCALE;
        info_.space = ColourSpace::kGray;
        break;
      case JCS_CMYK:
      case JCS_YCCK:
        decoder_.out_color_space = JCS_CMYK;
        info_.space = ColourSpace::kCmyk;
        // Files with the Adobe marker store CMYK inverted (255 = no ink).
        invertedCmyk_ = decoder_.saw_Adobe_marker;
        break;
      default:
        decoder_.out_color_space = JCS_RGB;
        info_.space = ColourSpace::kRgb;
        break;
    }
    Check(Start());
    // The output size is settled by the start of decompression, not by the header.
    info_.width = static_cast<int>(decoder_.output_width);
    info_.height = static_cast<int>(decoder_.output_height);
    // Rows are sized by ChannelsOf, so a decoder giving more channels would write past their end.
    if (decoder_.output_components != ChannelsOf(info_.space)) {
      throw ImageError(path_ + ": JPEG decodes to " + std::to_string(decoder_.output_components) +
                       " channels");
    }
  }

  int orientation() const { return orientation_; }

  void ReadRows(uint8_t* rows, int rowCount) override {
    // Written as a subtraction so that a huge rowCount cannot overflow: with 10 rows and 8 already
    // read, at most 2 are accepted.
    if (rowCount < 0 || rowCount > info_.height - nextRow_) {
      throw ImageError(path_ + ": more rows asked than the image has");
    }
    const size_t rowBytes = static_cast<size_t>(info_.width) * ChannelsOf(info_.space);
    for (int r = 0; r < rowCount; ++r, ++nextRow_) {
      uint8_t* row = rows + rowBytes * r;
      Check(ReadLine(row));
      // After this 0 means no ink for every CMYK file, as the colour conversions expect.
      if (invertedCmyk_) {
        for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
      }
    }
  }

 private:
  bool ReadHeader() {
    // Each guard sets the jump target anew, because a jump into a guard that has returned is
    // undefined.
    if (setjmp(error_.jump) != 0) return false;
    jpeg_create_decompress(&decoder_);
    // Stays false if creation itself fails, and the destructor then leaves the decoder alone.
    created_ = true;
    decoder_.mem->max_memory_to_use = kDecoderMemory;
    jpeg_stdio_src(&decoder_, file_);
    // Asked for before the header is read, since unsaved markers are skipped: APP1 for the
    // orientation, APP2 for the ICC profile. 0xFFFF keeps them at full length.
    jpeg_save_markers(&decoder_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&decoder_, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&decoder_, TRUE);
    return true;
  }

  bool Start() {
    if (setjmp(error_.jump) != 0) return false;
    jpeg_start_decompress(&decoder_);
    return true;
  }

  bool ReadLine(uint8_t* row) {
    if (setjmp(error_.jump) != 0) return false;
    JSAMPROW line = row;
    jpeg_read_scanlines(&decoder_, &line, 1);
    // Tested after the line is decoded, so a made-up row ends in an error. A progressive file is
    // read to its end by Start, so its early end shows up with the first row asked for.
    if (error_.truncated) {
      std::snprintf(error_.message, sizeof error_.message, "JPEG data is truncated");
      return false;
    }
    return true;
  }

  void Check(bool succeeded) {
    if (!succeeded) throw ImageError(path_ + ": " + error_.message);
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  jpeg_decompress_struct decoder_{};
  JpegError error_{};
  bool created_ = false;
  bool invertedCmyk_ = false;
  int orientation_ = 1;
  int nextRow_ = 0;
};

class JpegWriter {
 public:
  explicit JpegWriter(const std::string& path) : path_(path) {
    encoder_.err = jpeg_std_error(&error_.manager);
    error_.manager.error_exit = OnJpegError;
    error_.manager.emit_message = NoteJpegWarning;
    std::strcpy(error_.message, "JPEG cannot be written");
  }
  ~JpegWriter() {
    if (created_) jpeg_destroy_compress(&encoder_);
    if (file_ != nullptr) std::fclose(file_);
  }
  JpegWriter(const JpegWriter&) = delete;
  JpegWriter& operator=(const JpegWriter&) = delete;

  void Write(const Image& image, int quality) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) throw ImageError(path_ + ": cannot write");
    if (!Encode(image, quality)) throw ImageError(path_ + ": " + error_.message);
    // Closing flushes the last buffered bytes, so a full disk may show only here. file_ is cleared
    // before the throw to keep the destructor from closing it twice.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) throw ImageError(path_ + ": cannot write");
  }

 private:
  bool Encode(const Image& image, int quality) {
    if (setjmp(error_.jump) != 0) return false;
    jpeg_create_compress(&encoder_);
    created_ = true;
    jpeg_stdio_dest(&encoder_, file_);
    encoder_.image_width = static_cast<JDIMENSION>(image.width);
    encoder_.image_height = static_cast<JDIMENSION>(image.height);
    encoder_.input_components = image.channels();
    // Anything but gray is taken as RGB; WriteJpeg turns CMYK away beforehand.
    encoder_.in_color_space = image.space == ColourSpace::kGray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space set above, and they reset the quality, which
    // therefore follows.
    jpeg_set_defaults(&encoder_);
    jpeg_set_quality(&encoder_, quality, TRUE);
    jpeg_start_compress(&encoder_, TRUE);
    while (encoder_.next_scanline < encoder_.image_height) {
      // libjpeg's row type is not const, but the encoder only reads from it.
      JSAMPROW row = const_cast<uint8_t*>(image.At(0, static_cast<int>(encoder_.next_scanline)));
      jpeg_write_scanlines(&encoder_, &row, 1);
    }
    jpeg_finish_compress(&encoder_);
    return true;
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  jpeg_compress_struct encoder_{};
  JpegError error_{};
  bool created_ = false;
};

}  // namespace

std::unique_ptr<ImageSource> OpenJpeg(const std::string& path) {
  auto jpeg = std::make_unique<JpegSource>(path);
  jpeg->Open();
  // Fetched before the move: within one call, the order in which arguments are evaluated is not
  // fixed.
  const int orientation = jpeg->orientation();
  return Oriented(std::move(jpeg), orientation, path);
}

void WriteJpeg(const std::string& path, const Image& image, int quality) {
  if (image.space == ColourSpace::kCmyk)
    throw ImageError(path + ": JPEG is written from gray or RGB only");
  JpegWriter(path).Write(image, quality);
}

}  // namespace pzn::image
