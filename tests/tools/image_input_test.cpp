// The image readers: every format and depth decodes to the pixels it holds,
// orientation and embedded profiles are honoured, and hostile headers are
// refused before anything large is allocated.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "image/embedded_profile.h"
#include "image/image_io.h"
#include "image/image_source.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

using image::ColourSpace;
using image::ImageError;
using image::ImageInfo;

// Samples as a test writes them: 8 or 16 bits, channels interleaved.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 1;
  int bits = 8;
  // Row by row from the top, width x height x channels entries. The writers index it without
  // checking its length, so a raster with fewer entries than its sizes promise would be read past
  // the end. At 8 bits only the low byte of an entry is written.
  std::vector<uint16_t> samples;
};

// Decodes a whole file into 8-bit interleaved samples, sized from what the reader reports and not
// from what the test wrote, so a wrong size shows up as a vector of another length. The info is
// copied out before any row is read.
std::vector<uint8_t> ReadAllRows(const std::string& path, ImageInfo* info = nullptr) {
  std::unique_ptr<image::ImageSource> source = image::OpenImage(path);
  if (info != nullptr) *info = source->info();
  const ImageInfo& got = source->info();
  std::vector<uint8_t> rows(static_cast<size_t>(got.width) * got.height * ChannelsOf(got.space));
  // One row, then the rest at once: both ways of asking must join up.
  const size_t rowBytes = static_cast<size_t>(got.width) * ChannelsOf(got.space);
  source->ReadRows(rows.data(), 1);
  // For an image one row high this asks for zero rows with a pointer just past the buffer, as
  // happens in the portable map test, so a reader has to accept such a request.
  source->ReadRows(rows.data() + rowBytes, got.height - 1);
  return rows;
}

// Runs the action and hands back the message of the ImageError it throws. Any other kind of
// exception passes through and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ImageError& e) {
    return e.what();
  }
  // An empty string stands for no error. The callers look for the file's path at the start of the
  // message, so an action that wrongly succeeds fails there.
  return "";
}

// Writes the raster as PNG at its own depth. The colour type has to agree with raster.channels,
// since libpng takes the row length from the header while the row pointers are spaced by the
// raster. An empty profile or EXIF block leaves that chunk out.
void WritePngFile(const std::string& path, const Raster& raster, int colourType, bool interlaced,
                  const std::vector<uint8_t>& iccProfile = {},
                  const std::vector<uint8_t>& exif = {}) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A fatal assertion needs a function returning void, and it leaves only this helper: the calling
  // test carries on to its next statement.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, raster.width, raster.height, raster.bits, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Profile and EXIF have to be set on the info struct before png_write_info, which writes the
  // chunks that precede the pixels.
  if (!iccProfile.empty()) {
    png_set_iCCP(png, info, "embedded", PNG_COMPRESSION_TYPE_BASE, iccProfile.data(),
                 static_cast<png_uint_32>(iccProfile.size()));
  }
  if (!exif.empty()) {
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()),
                   const_cast<png_bytep>(exif.data()));
  }
  png_write_info(png, info);
  const int bytesPerSample = raster.bits / 8;
  std::vector<uint8_t> bytes(raster.samples.size() * bytesPerSample);
  for (size_t i = 0; i < raster.samples.size(); ++i) {
    if (bytesPerSample == 2) {
      // PNG stores 16-bit samples with the high byte first, whatever the host does: 2311, which is
      // 0x0907, becomes 09 07.
      bytes[2 * i] = static_cast<uint8_t>(raster.samples[i] >> 8);
      bytes[2 * i + 1] = static_cast<uint8_t>(raster.samples[i]);
    } else {
      bytes[i] = static_cast<uint8_t>(raster.samples[i]);
    }
  }
  // png_write_image takes pointers to all rows at once because an interlaced file passes over the
  // picture seven times. For a plain file it makes a single pass.
  std::vector<png_bytep> rows(raster.height);
  const size_t rowBytes = static_cast<size_t>(raster.width) * raster.channels * bytesPerSample;
  for (int y = 0; y < raster.height; ++y) rows[y] = bytes.data() + rowBytes * y;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Writes an LZW-compressed TIFF in strips, 8 or 16 bits a sample. The orientation is only recorded
// in its tag: the samples are stored in the raster's order, and turning them is left to the reader
// under test.
void WriteTiffFile(const std::string& path, const Raster& raster, uint16_t photometric,
                   uint16_t orientation = ORIENTATION_TOPLEFT,
                   const std::vector<uint8_t>& iccProfile = {}) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  // TIFFSetField takes variable arguments and cannot convert them, so the casts give it the 32-bit
  // type this tag is read as.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(raster.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(raster.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, raster.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, raster.channels);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Strips of two rows make even small pictures span several: five rows give strips of 2, 2 and 1,
  // so the reader has to cross strip borders and cope with a short last one.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
  if (!iccProfile.empty()) {
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(iccProfile.size()),
                 iccProfile.data());
  }
  const size_t rowSamples = static_cast<size_t>(raster.width) * raster.channels;
  for (int y = 0; y < raster.height; ++y) {
    std::vector<uint8_t> row(rowSamples * raster.bits / 8);
    for (size_t i = 0; i < rowSamples; ++i) {
      const uint16_t sample = raster.samples[y * rowSamples + i];
      if (raster.bits == 16) {
        // libtiff expects 16-bit samples in host order and records that order in the file header,
        // so the bytes are copied as they are, unlike in the PNG writer.
        std::memcpy(&row[2 * i], &sample, 2);
      } else {
        row[i] = static_cast<uint8_t>(sample);
      }
    }
    // TIFFWriteScanline returns -1 on failure. Rows are handed over from the top down, as the
    // compressed strips need.
    ASSERT_GE(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 0);
  }
  TIFFClose(tiff);
}

// Tiles of tileSide x tileSide pixels; those at the right and bottom
// edges reach past the image.
void WriteTiledTiff(const std::string& path, const Raster& raster, uint16_t photometric,
                    int tileSide) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(raster.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(raster.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, raster.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, raster.channels);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
  // The TIFF format wants tile sides that are multiples of 16, so callers should pass only such
  // values.
  TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(tileSide));
  TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(tileSide));
  const int sampleBytes = raster.bits / 8;
  // The tile size follows from the depth, channel and tile tags, so it can only be asked for once
  // those are set.
  std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tiff)));
  for (int top = 0; top < raster.height; top += tileSide) {
    for (int left = 0; left < raster.width; left += tileSide) {
      // The buffer is reused for each tile. Clearing it keeps samples of the previous tile out of
      // the padding beyond the right and bottom edges.
      std::fill(tile.begin(), tile.end(), 0);
      for (int y = top; y < std::min(top + tileSide, raster.height); ++y) {
        for (int x = left; x < std::min(left + tileSide, raster.width); ++x) {
          for (int c = 0; c < raster.channels; ++c) {
            // The source index counts in image rows, the target index in tile rows. In a
            // 40-pixel-wide RGB raster with tiles of 16, pixel (17, 18) starts at sample (18 x 40
            // + 17) x 3 = 2211 and lands in the tile at (2 x 16 + 1) x 3 = 99.
            const uint16_t sample =
                raster.samples[(static_cast<size_t>(y) * raster.width + x) * raster.channels + c];
            const size_t at =
                ((static_cast<size_t>(y - top) * tileSide + (x - left)) * raster.channels + c) *
                sampleBytes;
            if (sampleBytes == 2) {
              std::memcpy(&tile[at], &sample, 2);
            } else {
              tile[at] = static_cast<uint8_t>(sample);
            }
          }
        }
      }
      // A tile is addressed by the pixel position of its corner, not by its number. The whole
      // buffer is written even where only part of it lies inside the image.
      ASSERT_GE(TIFFWriteTile(tiff, tile.data(), static_cast<uint32_t>(left),
                              static_cast<uint32_t>(top), 0, 0),
                0);
    }
  }
  TIFFClose(tiff);
}

// RGB stored as JPEG-coded YCbCr, as scanners write it.
void WriteYCbCrTiff(const std::string& path, const Raster& raster) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(raster.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(raster.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // The compression has to be chosen before the JPEG colour mode and quality, because libtiff
  // knows those two tags only once the JPEG codec is in place.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
  // With this mode libtiff accepts RGB rows and does the change to YCbCr itself, so the rows below
  // are plain RGB although the file is tagged YCbCr.
  TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
  // With colour halved in both directions, libtiff's default for YCbCr, JPEG codes units 16 rows
  // high, and a strip has to be a multiple of that.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<uint8_t> row(static_cast<size_t>(raster.width) * 3);
  for (int y = 0; y < raster.height; ++y) {
    for (size_t i = 0; i < row.size(); ++i) {
      row[i] = static_cast<uint8_t>(raster.samples[y * row.size() + i]);
    }
    ASSERT_GE(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 0);
  }
  TIFFClose(tiff);
}

// A JPEG at the best quality, with an optional EXIF block (TIFF-structured,
// without its "Exif" prefix) and ICC profile.
void WriteJpegFile(const std::string& path, const Raster& raster,
                   const std::vector<uint8_t>& exif = {},
                   const std::vector<uint8_t>& iccProfile = {}) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct encoder{};
  jpeg_error_mgr error{};
  // The standard error handler ends the process on an encoding error, so no return codes are
  // checked below.
  encoder.err = jpeg_std_error(&error);
  jpeg_create_compress(&encoder);
  jpeg_stdio_dest(&encoder, file);
  encoder.image_width = raster.width;
  encoder.image_height = raster.height;
  encoder.input_components = raster.channels;
  // The input colour space has to be set before jpeg_set_defaults, which derives the stored one
  // from it: RGB is stored as YCbCr, while CMYK stays CMYK and gets an Adobe marker. The Adobe
  // CMYK test relies on that marker.
  encoder.in_color_space = raster.channels == 1   ? JCS_GRAYSCALE
                           : raster.channels == 4 ? JCS_CMYK
                                                  : JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 100, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  // Extra markers belong between jpeg_start_compress and the first scanline; libjpeg refuses them
  // at any other point.
  if (!exif.empty()) {
    // Six identifying bytes come before the EXIF data in a JPEG. PNG stores the same block without
    // them, which is why ExifWithOrientation leaves them out.
    std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), exif.begin(), exif.end());
    jpeg_write_marker(&encoder, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
  }
  if (!iccProfile.empty()) {
    // One marker holds less than 64 KB, so libjpeg divides a larger profile over several and
    // numbers them.
    jpeg_write_icc_profile(&encoder, iccProfile.data(), static_cast<unsigned>(iccProfile.size()));
  }
  std::vector<uint8_t> row(static_cast<size_t>(raster.width) * raster.channels);
  for (int y = 0; y < raster.height; ++y) {
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<uint8_t>(raster.samples[y * row.size() + i]);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&encoder, &line, 1);
  }
  // Finishing flushes the last coded data to the file, so it has to come before fclose.
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  std::fclose(file);
}

// A little-endian EXIF block whose only entry is the orientation.
std::vector<uint8_t> ExifWithOrientation(int orientation) {
  // The entry is tag 0x0112, type 3 for a 16-bit number, count 1, then the value in the first of
  // four value bytes. Of the seven zeros after it, three fill up that field and four are the
  // offset of the next directory. That makes 8 + 2 + 12 + 4 = 26 bytes.
  return {'I',  'I',  42, 0, 8, 0, 0, 0,  // header, first directory at 8
          1,    0,                        // one entry
          0x12, 0x01, 3,  0, 1, 0, 0, 0, static_cast<uint8_t>(orientation),
          0,    0,    0,  0, 0, 0, 0};  // no next directory
}

// Serialises a profile and closes it, so the caller must not use the handle afterwards.
std::vector<uint8_t> ProfileBytes(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second call then fills a vector of
  // exactly that size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// RGB with a linear tone curve: 50 % of full light is sample 128, not 188.
std::vector<uint8_t> LinearRgbProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // One curve serves all three channels, so it is freed once. The profile keeps its own copy, and
  // freeing it before the profile is serialised does no harm.
  cmsToneCurve* curves[3] = {linear, linear, linear};
  // These are the chromaticities of sRGB's primaries. The tests use equal red, green and blue
  // samples, for which only the tone curve makes a difference.
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsHPROFILE profile = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
  cmsFreeToneCurve(linear);
  return ProfileBytes(profile);
}

// Builds a repeatable pattern in which sample i is i x step, wrapped at the depth's range. With 16
// bits and step 2311, sample 29 is 67019 - 65536 = 1483. The count runs on through channels and
// rows, so swapped channels or shifted rows change the result.
Raster Counting(int width, int height, int channels, int bits, int step) {
  Raster raster{width, height, channels, bits, {}};
  for (int i = 0; i < width * height * channels; ++i) {
    raster.samples.push_back(static_cast<uint16_t>((i * step) % (bits == 16 ? 65536 : 256)));
  }
  return raster;
}

// Gives the 8-bit samples the readers should deliver for a raster, worked out apart from the code
// under test.
std::vector<uint8_t> EightBit(const Raster& raster) {
  std::vector<uint8_t> out;
  for (uint16_t s : raster.samples) {
    // Adding half the divisor rounds to the nearest value: 128 gives (32640 + 32767) / 65535 = 0
    // and 129 gives (32895 + 32767) / 65535 = 1. The largest product, 65535 x 255, still fits in
    // 32 bits.
    out.push_back(raster.bits == 16 ? static_cast<uint8_t>((s * 255u + 32767) / 65535)
                                    : static_cast<uint8_t>(s));
  }
  return out;
}

// Adds nothing to ToolTest; it only gives the tests below their suite name.
class ImageInput : public ToolTest {};

// Each case writes a raster in one format and depth, reads it back and compares every sample with
// EightBit. This works only for lossless coding; JPEG has tests of its own with tolerances.
TEST_F(ImageInput, LosslessFormatsDecodeEverySample) {
  struct Case {
    const char* name;
    std::function<void(const std::string&, const Raster&)> write;
    Raster raster;
    ColourSpace space;
  };
  // The sizes are uneven on purpose. The interlaced picture of 13 x 11 is no multiple of the
  // 8-pixel pattern. Tiles of 16 over 40 x 35 leave 8 columns and 3 rows in the last ones, and
  // tiles of 32 over 33 x 17 leave a single column.
  const Case cases[] = {
      {"gray8.png",
       [](const std::string& p, const Raster& r) {
         WritePngFile(p, r, PNG_COLOR_TYPE_GRAY, false);
       },
       Counting(7, 5, 1, 8, 7), ColourSpace::kGray},
      {"rgb8.png",
       [](const std::string& p, const Raster& r) { WritePngFile(p, r, PNG_COLOR_TYPE_RGB, false); },
       Counting(9, 4, 3, 8, 11), ColourSpace::kRgb},
      {"rgb16.png",
       [](const std::string& p, const Raster& r) { WritePngFile(p, r, PNG_COLOR_TYPE_RGB, false); },
       Counting(9, 4, 3, 16, 2311), ColourSpace::kRgb},
      {"interlaced.png",
       [](const std::string& p, const Raster& r) { WritePngFile(p, r, PNG_COLOR_TYPE_RGB, true); },
       Counting(13, 11, 3, 8, 5), ColourSpace::kRgb},
      {"gray8.tif",
       [](const std::string& p, const Raster& r) { WriteTiffFile(p, r, PHOTOMETRIC_MINISBLACK); },
       Counting(7, 5, 1, 8, 3), ColourSpace::kGray},
      {"rgb16.tif",
       [](const std::string& p, const Raster& r) { WriteTiffFile(p, r, PHOTOMETRIC_RGB); },
       Counting(6, 5, 3, 16, 4099), ColourSpace::kRgb},
      {"cmyk8.tif",
       [](const std::string& p, const Raster& r) { WriteTiffFile(p, r, PHOTOMETRIC_SEPARATED); },
       Counting(5, 3, 4, 8, 13), ColourSpace::kCmyk},
      {"tiled-rgb8.tif",
       [](const std::string& p, const Raster& r) { WriteTiledTiff(p, r, PHOTOMETRIC_RGB, 16); },
       Counting(40, 35, 3, 8, 7), ColourSpace::kRgb},
      {"tiled-gray16.tif",
       [](const std::string& p, const Raster& r) {
         WriteTiledTiff(p, r, PHOTOMETRIC_MINISBLACK, 32);
       },
       Counting(33, 17, 1, 16, 1999), ColourSpace::kGray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    // The writers use fatal assertions that do not stop this loop, so a failed write shows up
    // again as an error in the read that follows.
    c.write(path, c.raster);
    ImageInfo info;
    const std::vector<uint8_t> rows = ReadAllRows(path, &info);
    EXPECT_EQ(info.width, c.raster.width);
    EXPECT_EQ(info.height, c.raster.height);
    EXPECT_EQ(info.space, c.space);
    EXPECT_EQ(rows, EightBit(c.raster));
  }
}

TEST_F(ImageInput, JpegCodedYCbCrTiffReadsAsRgb) {
  // Flat blocks of 16 x 16 survive the coding within a few levels.
  Raster raster{32, 32, 3, 8, {}};
  const uint8_t colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {90, 90, 220}, {250, 250, 250}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The picture is cut into four quadrants, numbered row by row: pixel (20, 3) gives 0 x 2 +
      // 1, the second colour. Each quadrant fills one 16 x 16 coding unit.
      const uint8_t* colour = colours[(y / 16) * 2 + x / 16];
      raster.samples.insert(raster.samples.end(), colour, colour + 3);
    }
  }
  const std::string path = Path("ycbcr.tif").string();
  WriteYCbCrTiff(path, raster);
  ImageInfo info;
  const std::vector<uint8_t> rows = ReadAllRows(path, &info);
  EXPECT_EQ(info.space, ColourSpace::kRgb);
  // One point per quadrant, well away from the borders at 16, where colour stored at half
  // resolution may blend into its neighbour.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {27, 4}, {4, 27}, {27, 27}}) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = (static_cast<size_t>(y) * 32 + x) * 3 + c;
      EXPECT_NEAR(rows[at], raster.samples[at], 8) << x << "," << y;
    }
  }
}

TEST_F(ImageInput, BilevelTiffUnpacksItsBits) {
  // Ten pixels a row, the bits from the most significant one; with white
  // as zero a set bit is black, with black as zero it is white.
  const std::vector<uint8_t> rows[2] = {{0xA0, 0x40}, {0x01, 0xFF}};
  struct Case {
    uint16_t photometric;
    uint16_t compression;
    std::vector<uint8_t> expected;
  };
  // The first row, 0xA0 0x40, is 10100000 01, so pixels 0, 2 and 9 are black. The second, 0x01
  // 0xFF, is 00000001 11, so the last three are. The six low bits of each second byte are padding;
  // they are set in 0xFF and must not show up as pixels.
  const std::vector<uint8_t> setIsBlack = {0,   255, 0,   255, 255, 255, 255, 255, 255, 0,
                                           255, 255, 255, 255, 255, 255, 255, 0,   0,   0};
  std::vector<uint8_t> setIsWhite;
  // The same bits under the opposite photometric tag give exactly the inverted picture, so the
  // second expectation is derived from the first.
  for (uint8_t v : setIsBlack) setIsWhite.push_back(static_cast<uint8_t>(255 - v));
  const Case cases[] = {
      {PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, setIsBlack},
      {PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, setIsBlack},
      {PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, setIsWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compression);
    const std::string path = Path("bilevel.tif").string();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 10u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, c.photometric);
    // Uncompressed, fax-coded and PackBits data all have to come out as the same bits; only the
    // photometric tag may change their meaning.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
    for (uint32_t y = 0; y < 2; ++y) {
      // TIFFWriteScanline takes a pointer to data it may change, so it gets a copy of the constant
      // row.
      std::vector<uint8_t> row = rows[y];
      ASSERT_GE(TIFFWriteScanline(tiff, row.data(), y, 0), 0);
    }
    TIFFClose(tiff);
    ImageInfo info;
    EXPECT_EQ(ReadAllRows(path, &info), c.expected);
    EXPECT_EQ(info.space, ColourSpace::kGray);
  }
}

TEST_F(ImageInput, SixteenBitSamplesRoundToTheNearestEightBitValue) {
  // 257 x 100.5 = 25828.5 is where 100 turns into 101.
  const std::vector<std::pair<uint16_t, uint8_t>> samples = {
      {0, 0}, {128, 0}, {129, 1}, {25828, 100}, {25829, 101}, {65535, 255}};
  // A single row with one gray pixel for each pair, so pixel i of the result belongs to pair i.
  Raster raster{static_cast<int>(samples.size()), 1, 1, 16, {}};
  std::vector<uint8_t> expected;
  for (const auto& [wide, narrow] : samples) {
    raster.samples.push_back(wide);
    expected.push_back(narrow);
  }
  const std::string png = Path("wide.png").string();
  const std::string tiff = Path("wide.tif").string();
  WritePngFile(png, raster, PNG_COLOR_TYPE_GRAY, false);
  WriteTiffFile(tiff, raster, PHOTOMETRIC_MINISBLACK);
  // Dropping the low byte would not pass: 25829 >> 8 is 100 where 101 is nearest, and 129 >> 8 is
  // 0 where 1 is. Both formats have to round alike although they store the two bytes of a sample
  // differently.
  EXPECT_EQ(image::ReadImage(png).pixels, expected);
  EXPECT_EQ(image::ReadImage(tiff).pixels, expected);
}

TEST_F(ImageInput, PngPaletteAlphaAndMinIsWhiteTiff) {
  // A palette image with a half-transparent black entry: laid on white,
  // black at alpha 128 gives (0 x 128 + 255 x 127 + 127) / 255 = 127.
  const std::string palette = Path("palette.png").string();
  {
    std::FILE* file = std::fopen(palette.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[2] = {{0, 0, 0}, {10, 200, 30}};
    png_set_PLTE(png, info, colours, 2);
    // The transparency list is shorter than the palette; entries beyond its end count as opaque,
    // so the second colour has to come through unchanged.
    png_byte alpha[1] = {128};
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    // The two pixels are palette indices: the half-transparent black first, then the opaque
    // colour.
    png_byte row[2] = {0, 1};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  }
  const image::Image read = image::ReadImage(palette);
  EXPECT_EQ(read.space, ColourSpace::kRgb);
  // Six samples for two pixels: the palette is expanded to RGB and no alpha channel is left over.
  EXPECT_EQ(read.pixels, (std::vector<uint8_t>{127, 127, 127, 10, 200, 30}));

  const std::string whiteIsZero = Path("miniswhite.tif").string();
  // Zero means white here, so each sample comes back as 255 minus itself: 100 becomes 155.
  WriteTiffFile(whiteIsZero, Raster{3, 1, 1, 8, {0, 100, 255}}, PHOTOMETRIC_MINISWHITE);
  EXPECT_EQ(image::ReadImage(whiteIsZero).pixels, (std::vector<uint8_t>{255, 155, 0}));
}

TEST_F(ImageInput, PnmMapsAndBitmaps) {
  struct Case {
    std::string header;
    std::vector<uint8_t> data;
    int width;
    ColourSpace space;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      // Set bits are black; the row's unused low bits are ignored.
      {"P4\n# comment\n10 1\n",
       {0xA0, 0x7F},
       10,
       ColourSpace::kGray,
       {0, 255, 0, 255, 255, 255, 255, 255, 255, 0}},
      // A maximum of 3 scales 1 to 85 and 2 to 170.
      {"P5 3 1 3\n", {0, 1, 2}, 3, ColourSpace::kGray, {0, 85, 170}},
      {"P6 1 1 255\n", {16, 32, 48}, 1, ColourSpace::kRgb, {16, 32, 48}},
      // Two bytes per sample, most significant first: 0x1010 of 0xFFFF is 16.
      {"P5 2 1 65535\n", {0x10, 0x10, 0xFF, 0xFF}, 2, ColourSpace::kGray, {16, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const fs::path path = Path("map.pnm");
    // The file is the header text followed directly by the raw samples. The single newline that
    // ends the header is the last byte before the data, so any byte more or less would shift the
    // samples.
    std::vector<uint8_t> bytes(c.header.begin(), c.header.end());
    bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    WriteBytes(path, bytes);
    ImageInfo info;
    // No height is listed, as every map here has one row. A wrong height would still show, because
    // it changes the length of the vector being compared.
    EXPECT_EQ(ReadAllRows(path.string(), &info), c.pixels);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.space, c.space);
  }
}

// Stored 3 x 2 as 1 2 3 / 4 5 6; each orientation names where the stored
// first row and first column are seen.
TEST_F(ImageInput, OrientationTurnsAndFlipsAsTheTagSays) {
  struct Case {
    int orientation;
    int width;
    std::vector<uint8_t> seen;
  };
  // In case 6 the stored rows 1 2 3 and 4 5 6 are seen as 4 1, 5 2 and 6 3. A first row of 4 1
  // takes one sample from each stored row, so a turned picture cannot be delivered by passing
  // stored rows on one at a time.
  const Case cases[] = {
      {1, 3, {1, 2, 3, 4, 5, 6}},  // first row on top, first column on the left
      {2, 3, {3, 2, 1, 6, 5, 4}},  // top, right
      {3, 3, {6, 5, 4, 3, 2, 1}},  // bottom, right
      {4, 3, {4, 5, 6, 1, 2, 3}},  // bottom, left
      {5, 2, {1, 4, 2, 5, 3, 6}},  // left, top
      {6, 2, {4, 1, 5, 2, 6, 3}},  // right, top: turned a quarter clockwise
      {7, 2, {6, 3, 5, 2, 4, 1}},  // right, bottom
      {8, 2, {3, 6, 2, 5, 1, 4}},  // left, bottom
  };
  const Raster stored{3, 2, 1, 8, {1, 2, 3, 4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const std::string tiff = Path("oriented.tif").string();
    WriteTiffFile(tiff, stored, PHOTOMETRIC_MINISBLACK, static_cast<uint16_t>(c.orientation));
    ImageInfo info;
    EXPECT_EQ(ReadAllRows(tiff, &info), c.seen);
    EXPECT_EQ(info.width, c.width);
    // There are six pixels in all, so the height follows from the width: 3 wide is 2 high and 2
    // wide is 3 high.
    EXPECT_EQ(info.height, 6 / c.width);

    const std::string png = Path("oriented.png").string();
    // PNG has no orientation tag of its own; the value travels in an EXIF chunk and has to give
    // the same view as the TIFF tag.
    WritePngFile(png, stored, PNG_COLOR_TYPE_GRAY, false, {}, ExifWithOrientation(c.orientation));
    EXPECT_EQ(ReadAllRows(png), c.seen);
  }
}

TEST_F(ImageInput, JpegDecodesWithItsExifOrientation) {
  // 16 x 8: the left block black, the right one white.
  Raster halves{16, 8, 1, 8, {}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) halves.samples.push_back(x < 8 ? 0 : 255);
  }
  struct Case {
    int orientation;
    int width;
    // Whether the pixel seen at (x, y) comes from the black block.
    std::function<bool(int, int)> black;
  };
  const Case cases[] = {
      {1, 16, [](int x, int) { return x < 8; }},
      {3, 16, [](int x, int) { return x >= 8; }},
      {6, 8, [](int, int y) { return y < 8; }},  // the stored left edge is seen on top
      {8, 8, [](int, int y) { return y >= 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const std::string path = Path("halves.jpg").string();
    WriteJpegFile(path, halves, ExifWithOrientation(c.orientation));
    ImageInfo info;
    const std::vector<uint8_t> rows = ReadAllRows(path, &info);
    // The sizes are checked with fatal assertions because the predicates below make sense only for
    // the expected shape. The stored picture has 16 x 8 = 128 pixels, so 8 wide means 16 high.
    ASSERT_EQ(info.width, c.width);
    ASSERT_EQ(info.height, 128 / c.width);
    EXPECT_EQ(info.space, ColourSpace::kGray);
    for (int y = 0; y < info.height; ++y) {
      for (int x = 0; x < info.width; ++x) {
        const int sample = rows[static_cast<size_t>(y) * info.width + x];
        // JPEG is lossy, so samples need only lie near pure black or white; a wrong turn would put
        // them about 255 apart.
        EXPECT_NEAR(sample, c.black(x, y) ? 0 : 255, 12) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageInput, EmbeddedProfilesAreHandedOn) {
  // The profile bytes are made once and embedded three ways, so one vector serves as the
  // expectation for all the formats.
  const std::vector<uint8_t> profile = LinearRgbProfile();
  const Raster pixel{1, 1, 3, 8, {128, 128, 128}};
  const std::string png = Path("icc.png").string();
  const std::string tiff = Path("icc.tif").string();
  const std::string jpeg = Path("icc.jpg").string();
  const std::string plain = Path("plain.png").string();
  WritePngFile(png, pixel, PNG_COLOR_TYPE_RGB, false, profile);
  WriteTiffFile(tiff, pixel, PHOTOMETRIC_RGB, ORIENTATION_TOPLEFT, profile);
  WriteJpegFile(jpeg, pixel, {}, profile);
  WritePngFile(plain, pixel, PNG_COLOR_TYPE_RGB, false);
  for (const std::string& path : {png, tiff, jpeg}) {
    SCOPED_TRACE(path);
    // The profile has to come back byte for byte, although PNG compresses it and JPEG wraps it in
    // markers. The temporary source lives until the end of the statement, so its info can still be
    // read during the comparison.
    EXPECT_EQ(image::OpenImage(path)->info().iccProfile, profile);
  }
  // Without an embedded profile the field stays empty, and no default is filled in at this stage.
  EXPECT_TRUE(image::OpenImage(plain)->info().iccProfile.empty());
}

// Gray with a linear tone curve.
std::vector<uint8_t> LinearGrayProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // The white point matches that of the RGB profile, so the two differ in channels but share the
  // linear tone curve.
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
  cmsFreeToneCurve(linear);
  return ProfileBytes(profile);
}

TEST_F(ImageInput, EmbeddedProfilesConvertIntoTheBuiltInSpace) {
  // Sample 128 of a linear profile is 128 / 255 = 0.502 of full light. In
  // sRGB that is 1.055 x 0.502^(1 / 2.4) - 0.055 = 0.737, sample 188; in
  // the built-in gray of gamma 2.2, 0.502^(1 / 2.2) = 0.731, sample 186.
  struct Case {
    const char* name;
    int colourType;
    int channels;
    std::vector<uint8_t> profile;
    int expected;
  };
  // The last case has no profile and checks that samples then pass through as they are, at 128.
  const Case cases[] = {
      {"linear-rgb.png", PNG_COLOR_TYPE_RGB, 3, LinearRgbProfile(), 188},
      {"linear-gray.png", PNG_COLOR_TYPE_GRAY, 1, LinearGrayProfile(), 186},
      {"plain.png", PNG_COLOR_TYPE_RGB, 3, {}, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    Raster raster{2, 2, c.channels, 8, std::vector<uint16_t>(4 * c.channels, 128)};
    WritePngFile(path, raster, c.colourType, false, c.profile);
    // The opened source is handed over and the returned one takes its place, so rows are read only
    // through the converted source.
    std::unique_ptr<image::ImageSource> source =
        image::InBuiltInSpace(image::OpenImage(path), path);
    // The samples are already in the built-in space, so a profile still reported here would invite
    // a second conversion.
    EXPECT_TRUE(source->info().iccProfile.empty());
    std::vector<uint8_t> rows(4 * c.channels);
    source->ReadRows(rows.data(), 2);
    // One level either way allows for rounding in the colour conversion.
    for (uint8_t sample : rows) EXPECT_NEAR(sample, c.expected, 1);
  }
}

TEST_F(ImageInput, PrintHonoursAnEmbeddedProfile) {
  // The same samples are lighter under a linear profile, so the print is
  // lighter: its preview's mean sample is higher.
  auto previewMean = [this](const std::string& name, const std::vector<uint8_t>& profile) {
    const std::string path = Path(name + ".png").string();
    Raster raster{48, 48, 1, 8, std::vector<uint16_t>(48 * 48, 128)};
    WritePngFile(path, raster, PNG_COLOR_TYPE_GRAY, false, profile);
    const ToolResult r = Run({"print", path, "-o", Path(name).string()});
    // A fatal assertion cannot be used in a lambda that returns a value, so a failed run is only
    // recorded here and the preview is read all the same.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const image::Image preview = image::ReadImage((Path(name) / "preview.png").string());
    double sum = 0;
    for (uint8_t sample : preview.pixels) sum += sample;
    // An empty preview counts as 0 to avoid a division by zero, and the check that the plain mean
    // is above 0 then reports it.
    return preview.pixels.empty() ? 0.0 : sum / static_cast<double>(preview.pixels.size());
  };
  const double plain = previewMean("plain", {});
  const double linear = previewMean("linear", LinearGrayProfile());
  EXPECT_GT(plain, 0);
  // The profile lifts 128 to about 186, as in the conversion test above. A margin of 20 levels
  // tells that apart from small variations in the print.
  EXPECT_GT(linear, plain + 20);
}

TEST_F(ImageInput, TruncatedFilesSayTheyAreTruncated) {
  const std::string png = Path("cut.png").string();
  const std::string jpeg = Path("cut.jpg").string();
  WritePngFile(png, Counting(64, 64, 3, 8, 37), PNG_COLOR_TYPE_RGB, false);
  WriteJpegFile(jpeg, Counting(64, 64, 3, 8, 37));
  for (const std::string& path : {png, jpeg}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Half the file keeps the header intact and breaks off in the picture data.
    bytes.resize(bytes.size() / 2);
    WriteBytes(path, bytes);
    // Opening and reading both happen inside the action, so it does not matter at which of the two
    // the reader notices the cut.
    const std::string error = ErrorOf([&] { ReadAllRows(path); });
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file's path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  }
}

TEST_F(ImageInput, RowsAreReadAsTheyAreAskedFor) {
  // Cut short, a file still gives its first rows: nothing past them is
  // read before they are asked for. Noise keeps the coded data long.
  constexpr int kSide = 256;
  Raster raster{kSide, kSide, 3, 8, {}};
  uint32_t state = 12345;
  for (int i = 0; i < kSide * kSide * 3; ++i) {
    // A fixed starting value makes the noise the same on every run. The multiplication wraps at 32
    // bits, which is well defined for unsigned numbers.
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short periods
    // and would compress well.
    raster.samples.push_back(static_cast<uint16_t>(state >> 24));
  }
  const std::vector<uint8_t> pixels = EightBit(raster);
  const size_t rowBytes = size_t{kSide} * 3;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    bool lossless;
  };
  const Case cases[] = {
      {"cut.png", [&](const std::string& p) { WritePngFile(p, raster, PNG_COLOR_TYPE_RGB, false); },
       true},
      {"cut.jpg", [&](const std::string& p) { WriteJpegFile(p, raster); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    c.write(path);
    std::vector<uint8_t> bytes = ReadBytes(path);
    bytes.resize(bytes.size() / 2);
    WriteBytes(path, bytes);
    // Opening happens outside ErrorOf, so a reader that decodes the whole file at this point
    // throws here and fails the test.
    std::unique_ptr<image::ImageSource> source = image::OpenImage(path);
    std::vector<uint8_t> rows(rowBytes * kSide);
    // Eight of 256 rows lie well inside the half of the file that is left.
    source->ReadRows(rows.data(), 8);
    // Noise does not survive JPEG coding closely enough to compare, so for that format the test
    // asks only that the first rows can be read without an error.
    if (c.lossless) {
      EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + 8 * rowBytes, pixels.begin()));
    }
    // The remaining 248 rows run past the cut, so this request has to fail. They are written over
    // the start of the buffer, which has room for all 256.
    const std::string error = ErrorOf([&] { source->ReadRows(rows.data(), kSide - 8); });
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  }
}

TEST_F(ImageInput, AdobeCmykJpegIsStoredInverted) {
  // Files with the Adobe marker keep 255 for no ink; the reader hands out
  // 0 for no ink, as TIFF does.
  const Raster stored{8, 8, 4, 8, {}};
  Raster raster = stored;
  // A flat colour over all 64 pixels. libjpeg stores CMYK samples as given, so the reader's
  // inversion is the only change: 255, 0, 200, 255 should come back as 0, 255, 55, 0.
  for (int i = 0; i < 64; ++i) raster.samples.insert(raster.samples.end(), {255, 0, 200, 255});
  const std::string path = Path("cmyk.jpg").string();
  WriteJpegFile(path, raster);
  ImageInfo info;
  const std::vector<uint8_t> rows = ReadAllRows(path, &info);
  EXPECT_EQ(info.space, ColourSpace::kCmyk);
  const int expected[4] = {0, 255, 55, 0};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], expected[i % 4], 3) << i;
}

// Reads four bytes, high byte first, as PNG stores its sizes. The caller makes sure that four
// bytes are there.
uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Overwrites length bytes in place and never grows the vector, so the range has to exist already.
// With length 2, 30000, which is 0x7530, is written as 75 30.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int length) {
  for (int i = 0; i < length; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * (length - 1 - i)));
}

// A small valid PNG whose header then claims another size (its checksum
// mended, so that only the size is wrong).
std::vector<uint8_t> PngDeclaring(const std::string& path, uint32_t width, uint32_t height) {
  WritePngFile(path, Counting(4, 4, 3, 8, 1), PNG_COLOR_TYPE_RGB, false);
  std::vector<uint8_t> bytes = ReadBytes(path);
  // A PNG starts with 8 signature bytes, then the header chunk's length and name, 4 bytes each.
  // That puts the width at 16 and the height at 20.
  PutBigEndian(bytes, 16, width, 4);
  PutBigEndian(bytes, 20, height, 4);
  // The checksum covers the chunk's name and its 13 data bytes, 17 in all from offset 12, and is
  // stored right after them at 29. It has to be computed after both sizes are in place.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &bytes[12], 17));
  PutBigEndian(bytes, 29, crc, 4);
  EXPECT_EQ(BigEndian(&bytes[16]), width);
  return bytes;
}

// A TIFF of one uncompressed strip whose header claims another size.
std::vector<uint8_t> TiffDeclaring(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  // The pixel data follows an 8-byte header, a 2-byte entry count, nine entries of 12 bytes and a
  // 4-byte next-directory offset: 8 + 2 + 108 + 4 = 122. Adding an entry means changing the 9 here
  // and in the count below.
  const uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  // Entries are sorted by tag, as TIFF requires. Type 3 is a 16-bit number and type 4 a 32-bit
  // one. Rows per strip equals the claimed height, so the file declares a single strip, whose byte
  // count is the true 64.
  const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                           {259, 3, 1},     {262, 3, 1},      {273, 4, dataOffset},
                           {277, 3, 1},     {278, 4, height}, {279, 4, 64}};
  bytes.push_back(9);
  bytes.push_back(0);
  for (const Entry& e : entries) {
    // All four value bytes are written for either type. In a little-endian file a 16-bit value
    // sits in the first two, so small values read correctly both ways.
    const uint8_t entry[12] = {static_cast<uint8_t>(e.tag),
                               static_cast<uint8_t>(e.tag >> 8),
                               static_cast<uint8_t>(e.type),
                               0,
                               1,
                               0,
                               0,
                               0,
                               static_cast<uint8_t>(e.value),
                               static_cast<uint8_t>(e.value >> 8),
                               static_cast<uint8_t>(e.value >> 16),
                               static_cast<uint8_t>(e.value >> 24)};
    bytes.insert(bytes.end(), entry, entry + 12);
  }
  // A next-directory offset of zero ends the list; the 64 bytes of pixel data come after it.
  bytes.insert(bytes.end(), 4, 0);
  bytes.insert(bytes.end(), 64, 0x80);
  return bytes;
}

// A small JPEG whose frame header claims another size.
std::vector<uint8_t> JpegDeclaring(const std::string& path, uint16_t width, uint16_t height) {
  WriteJpegFile(path, Counting(8, 8, 1, 8, 1));
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The search starts behind the two-byte start marker, and its bound keeps the size fields
  // written below inside the vector.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    // 0xFFC0 begins a baseline frame header. Behind the marker come a 2-byte length and a 1-byte
    // depth, so the height is at i + 5 and the width at i + 7. JPEG puts the height first and has
    // no checksum to update.
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      PutBigEndian(bytes, i + 5, height, 2);
      PutBigEndian(bytes, i + 7, width, 2);
      return bytes;
    }
  }
  // This records a failure without leaving the function, so the unchanged file is still returned.
  ADD_FAILURE() << "no frame header";
  return bytes;
}

TEST_F(ImageInput, HostileSizesAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>(const std::string&)> build;
    const char* fault;
  };
  // Most formats claim two sizes: one within the limit that so few bytes cannot hold, and one
  // beyond the limit whatever the file's length. JPEG stores sizes in 16 bits, so its larger claim
  // is 65000 instead of 100000.
  const Case cases[] = {
      {"claims30000.png", [](const std::string& p) { return PngDeclaring(p, 30000, 30000); },
       "can hold"},
      {"claims100000.png", [](const std::string& p) { return PngDeclaring(p, 100000, 100000); },
       "beyond the limit"},
      {"claims30000.tif", [](const std::string&) { return TiffDeclaring(30000, 30000); },
       "can hold"},
      {"claims100000.tif", [](const std::string&) { return TiffDeclaring(100000, 100000); },
       "beyond the limit"},
      {"claims30000.ppm",
       [](const std::string&) {
         // Sixty-four bytes stand against a claim of 30000 x 30000 x 3 = 2.7 billion.
         const std::string text = "P6 30000 30000 255\n" + std::string(64, 'x');
         return std::vector<uint8_t>(text.begin(), text.end());
       },
       "can hold"},
      {"claims100000.ppm",
       [](const std::string&) {
         const std::string text = "P6 100000 100000 255\n";
         return std::vector<uint8_t>(text.begin(), text.end());
       },
       "beyond the limit"},
      {"claims30000.jpg", [](const std::string& p) { return JpegDeclaring(p, 30000, 30000); },
       "can hold"},
      {"claims65000.jpg", [](const std::string& p) { return JpegDeclaring(p, 65000, 65000); },
       "beyond the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    const std::vector<uint8_t> bytes = c.build(path);
    // Confirms that the file really is tiny, so the claimed size and the data are far apart.
    ASSERT_LT(bytes.size(), 1000u);
    WriteBytes(path, bytes);
    // Only the opening is tried, without asking for a row: the refusal has to come from the header
    // and the file's length.
    const std::string error = ErrorOf([&] { image::OpenImage(path); });
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;

    // The same file goes through the command line as well, where the refusal has to become exit
    // code 1 and a one-line message naming the file.
    const ToolResult r = Run({"print", path, "-o", Path("out").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST_F(ImageInput, PrintTakesEveryFormatAsItIsMeantToBeSeen) {
  // The page's size and colour space as job.json reports them: a quarter
  // turn swaps width and height.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    int width;
    int height;
    const char* space;
  };
  // All three rasters are 40 x 30, so a swapped width and height can come only from the
  // orientation.
  const Raster rgb = Counting(40, 30, 3, 8, 7);
  const Raster wide = Counting(40, 30, 3, 16, 999);
  const Raster gray = Counting(40, 30, 1, 8, 3);
  const Case cases[] = {
      {"photo.jpg", [&](const std::string& p) { WriteJpegFile(p, rgb); }, 40, 30, "rgb"},
      {"turned.jpg", [&](const std::string& p) { WriteJpegFile(p, rgb, ExifWithOrientation(6)); },
       30, 40, "rgb"},
      {"gray.jpg", [&](const std::string& p) { WriteJpegFile(p, gray); }, 40, 30, "gray"},
      {"wide.png", [&](const std::string& p) { WritePngFile(p, wide, PNG_COLOR_TYPE_RGB, false); },
       40, 30, "rgb"},
      {"wide.tif", [&](const std::string& p) { WriteTiffFile(p, wide, PHOTOMETRIC_RGB); }, 40, 30,
       "rgb"},
      {"turned.tif",
       [&](const std::string& p) {
         // ORIENTATION_LEFTBOT is value 8, a quarter turn the other way from the 6 used for the
         // JPEG; both swap the sides.
         WriteTiffFile(p, gray, PHOTOMETRIC_MINISBLACK, ORIENTATION_LEFTBOT);
       },
       30, 40, "gray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    c.write(path);
    // Each case gets its own output directory, so a job.json left by an earlier case cannot be
    // mistaken for this one's.
    const fs::path out = Path(std::string("out-") + c.name);
    const ToolResult r = Run({"print", path, "-o", out.string(), "--ppi", "180"});
    // The check is fatal because job.json can be expected only after a successful run.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(out / "job.json");
    EXPECT_EQ(job["input"]["width"], c.width);
    EXPECT_EQ(job["input"]["height"], c.height);
    EXPECT_EQ(job["input"]["colour_space"], c.space);
  }
}

TEST_F(ImageInput, WrittenJpegReadsBackClose) {
  image::Image picture(24, 16, ColourSpace::kRgb);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      uint8_t* p = picture.At(x, y);
      // Red changes at column 12 and blue at row 8 while green stays constant, which gives four
      // flat areas with different colours.
      p[0] = x < 12 ? 200 : 20;
      p[1] = 90;
      p[2] = y < 8 ? 30 : 220;
    }
  }
  const std::string path = Path("written.jpg").string();
  image::WriteJpeg(path, picture, 95);
  const image::Image read = image::ReadImage(path);
  // The sizes are checked fatally before pixels are looked up, so that the positions below lie
  // inside the picture that was read.
  ASSERT_EQ(read.width, 24);
  ASSERT_EQ(read.height, 16);
  // Away from the block edges a flat colour survives within a few levels.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {20, 2}, {2, 13}, {20, 13}}) {
    // A tolerance of 6 is far smaller than the steps of 180 in red and 190 in blue, so mixed-up
    // areas or channels would still be noticed.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(read.At(x, y)[c], picture.At(x, y)[c], 6);
  }
}

}  // namespace
}  // namespace pzn::tools_test
