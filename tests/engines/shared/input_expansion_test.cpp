/*
 * Checks how an input row is widened before halftoning, when an input pixel covers more dots than
 * the pixel repeat alone accounts for. The dot count gives the number of whole input pixels, these
 * are copied replicate times, and a band that ends inside a pixel gets just the copies its last
 * dots need. Expected rows are worked out by hand or byte by byte, with filler bytes behind them
 * to show writes past the end. The last tests run the SIMD variants against the same results.
 */
#include "engines/shared/input_expansion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/shared/simd_variants.h"

namespace pzn {
namespace {

TEST(BytesPerPixel, FollowsTheInputFormatTable) {
  // Formats 9 and -1, off either end of the table, fall back to 4 bytes.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 3},
                                               {6, 6}, {7, 4}, {8, 8}, {9, 4}, {-1, 4}};
  for (auto [format, bytes] : cases) EXPECT_EQ(BytesPerPixel(format), bytes) << format;
}

// The fields not set here are zero, so a test states just the three values that the expansion
// arithmetic depends on.
HalftoneInstance InstanceWith(int32_t inputFormat, int32_t pixelRepeat, int32_t replicate) {
  HalftoneInstance instance{};
  instance.params.inputFormat = inputFormat;
  instance.params.pixelRepeat = pixelRepeat;
  instance.replicate = replicate;
  return instance;
}

TEST(InputPixelCount, DividesByTheDotsEachPixelCovers) {
  struct Case {
    int32_t pixelRepeat;
    int32_t replicate;
    int32_t dots;
    uint32_t pixels;
  };
  // A pixel covers (pixelRepeat + 1) x replicate dots: 1 and 3 make 6, so 12 and 13 dots both hold
  // 2 whole pixels. Repeat -1 makes the divisor 0, and the count is then 0.
  const Case cases[] = {{1, 3, 12, 2}, {1, 3, 13, 2}, {0, 3, 12, 4}, {3, 2, 16, 2},
                        {0, 1, 5, 5},  {1, 1, 5, 2},  {-1, 1, 8, 0}, {-1, 3, 8, 0}};
  for (const Case& c : cases) {
    const HalftoneInstance instance = InstanceWith(0, c.pixelRepeat, c.replicate);
    EXPECT_EQ(InputPixelCount(&instance, c.dots), c.pixels)
        << c.pixelRepeat << " " << c.replicate << " " << c.dots;
  }
}

TEST(InputPixelCount, TheDivisionIsUnsigned) {
  const HalftoneInstance instance = InstanceWith(0, 1, 2);
  // The divisor is 2 x 2 = 4. A signed division would give -1; the unsigned one gives 0x3FFFFFFF,
  // so a negative dot count turns into a huge pixel count.
  EXPECT_EQ(InputPixelCount(&instance, -4), 0xFFFFFFFCu / 4);
}

TEST(ReplicatePixels, WritesEachPixelRepeatTimesInARow) {
  const uint8_t source[] = {1, 2, 3, 4, 5, 6};
  uint8_t destination[14];
  std::fill(std::begin(destination), std::end(destination), 0xEE);
  // Two pixels of 3 bytes, twice each, fill 12 of the 14 bytes; the last two must keep the filler.
  ReplicatePixels(destination, source, 2, 3, 2);
  const uint8_t expected[] = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 0xEE, 0xEE};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), destination));
}

TEST(ExpandInputRow, ReplicateOneHandsBackTheSourceRowWithoutCopying) {
  const HalftoneInstance instance = InstanceWith(0, 1, 1);
  const uint8_t source[4] = {9, 8, 7, 6};
  uint8_t buffer[4] = {0, 0, 0, 0};
  // The result may be the source itself, so a caller has to read from the returned pointer and not
  // from its buffer.
  EXPECT_EQ(ExpandInputRow(source, buffer, &instance, 0, 4), source);
  EXPECT_EQ(buffer[0], 0);
}

TEST(ExpandInputRow, TwelveDotsWithRepeatOneAndReplicateThreeExpandTwoPixelsToSix) {
  // A caller pixelRepeat of 5 in modes 3 and 6 becomes pixelRepeat 1 with
  // replicate 3: each pixel covers 6 dots, each expanded pixel 2.
  const HalftoneInstance instance = InstanceWith(0, 1, 3);
  const uint8_t source[] = {40, 200, 99};
  std::vector<uint8_t> buffer(8, 0xEE);
  // 12 / 6 gives 2 whole pixels and no remainder, so the third source pixel, 99, must not show up.
  EXPECT_EQ(ExpandInputRow(source, buffer.data(), &instance, 0, 12), buffer.data());
  const std::vector<uint8_t> expected = {40, 40, 40, 200, 200, 200, 0xEE, 0xEE};
  EXPECT_EQ(buffer, expected);
}

TEST(ExpandInputRow, ABandEndingInsideAPixelRepeatsThatPixelForItsLastDots) {
  // Each input pixel covers 6 dots, each expanded pixel 2. Thirteen dots
  // need 7 expanded pixels; sixteen need 8; the last ones copy pixel 2.
  const HalftoneInstance instance = InstanceWith(0, 1, 3);
  const uint8_t source[] = {40, 200, 99};
  std::vector<uint8_t> buffer(10, 0xEE);
  // Two whole pixels cover 12 dots. The thirteenth needs one more copy, as 1 / 2 is rounded up;
  // with sixteen, the 4 dots left need two.
  ExpandInputRow(source, buffer.data(), &instance, 0, 13);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{40, 40, 40, 200, 200, 200, 99, 0xEE, 0xEE, 0xEE}));
  ExpandInputRow(source, buffer.data(), &instance, 0, 16);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{40, 40, 40, 200, 200, 200, 99, 99, 0xEE, 0xEE}));
}

TEST(ExpandInputRow, ThePartialPixelNeverWritesPastTheBandsDots) {
  // pixelRepeat 0 with replicate 3: ten dots are three whole pixels and one
  // dot of the fourth, so exactly ten expanded pixels are written.
  const HalftoneInstance instance = InstanceWith(1, 0, 3);
  const uint8_t source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<uint8_t> buffer(33, 0xEE);
  ExpandInputRow(source, buffer.data(), &instance, 0, 10);
  // Nine bytes hold the three copies of a pixel, so i / 9 is the pixel and i % 3 its byte. Bytes
  // 27 to 29 are the single copy of the fourth pixel.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(buffer[i], source[(i / 9) * 3 + i % 3]) << i;
  EXPECT_EQ(buffer[30], 0xEE);
}

TEST(ExpandInputRow, BytesPerPixelComesFromTheArgumentOrTheInputFormat) {
  const uint8_t source[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const HalftoneInstance fromFormat = InstanceWith(1, 0, 2);
  std::vector<uint8_t> buffer(12, 0);
  // A size argument of 0 means the format decides: format 1 has 3 bytes, so 4 dots are 2 pixels
  // written twice, 12 bytes.
  ExpandInputRow(source, buffer.data(), &fromFormat, 0, 4);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
  const HalftoneInstance explicitSize = InstanceWith(1, 0, 2);
  std::fill(buffer.begin(), buffer.end(), 0);
  // The argument 4 overrides the format's 3 bytes. Two dots are one pixel, so 8 bytes are written
  // and the last 4 stay 0.
  ExpandInputRow(source, buffer.data(), &explicitSize, 4, 2);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0}));
}

// Every variant against the copies worked out byte by byte, with guard
// bytes after the row: the SIMD stores run on past a pixel's copies, and
// must never run past the row.
TEST(ReplicatePixelsFor, EveryTargetWritesEachPixelRepeatTimesAndNothingBeyond) {
  // More than a 64-byte vector, so even a full store of that width starting at the row's end lands
  // in the guard and is seen.
  constexpr size_t kGuardBytes = 80;
  std::vector<uint8_t> source(100 * 8);
  // 37 is odd, so any 256 consecutive bytes are all different and a copy taken from the wrong
  // place shows.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
  for (SimdTarget target : kSimdTargets) {
    // A variant the machine cannot run is skipped, as calling it could stop the whole test
    // program.
    if (!SimdTargetRuns(target)) continue;
    ReplicatePixelsFn* const replicate = ReplicatePixelsFor(target);
    for (int32_t pixelBytes : {1, 2, 3, 4, 6, 8}) {
      // The repeats fall on and around powers of two, where copies just fill a vector or spill
      // over it.
      for (int32_t repeat : {1, 2, 3, 5, 7, 8, 9, 16, 17, 33, 70}) {
        for (uint32_t pixels : {0u, 1u, 2u, 5u, 37u, 100u}) {
          const size_t rowBytes = static_cast<size_t>(pixels) * repeat * pixelBytes;
          std::vector<uint8_t> row(rowBytes + kGuardBytes, 0xEE);
          replicate(row.data(), source.data(), pixels, pixelBytes, repeat);
          std::vector<uint8_t> expected(rowBytes + kGuardBytes, 0xEE);
          for (size_t i = 0; i < rowBytes; ++i) {
            // With 2-byte pixels repeated 3 times, byte 7 belongs to pixel 7 / 6 = 1 and is its
            // byte 7 % 2 = 1, so it comes from source[3].
            const size_t pixel = i / (static_cast<size_t>(repeat) * pixelBytes);
            expected[i] = source[pixel * pixelBytes + i % pixelBytes];
          }
          EXPECT_EQ(row, expected) << SimdTargetName(target) << ": " << pixels << " pixels of "
                                   << pixelBytes << " bytes, " << repeat << " times";
        }
      }
    }
  }
}

// Rows expanded with each target equal the plain code's: whole pixels and a
// band ending inside a pixel, for pixel sizes with and without SIMD code.
TEST(ExpandInputRow, EveryTargetExpandsAsThePlainCodeDoes) {
  struct Case {
    int32_t inputFormat;
    int32_t pixelRepeat;
    int32_t replicate;
    int32_t bytesPerPixel;  // 0: from the input format
    int32_t dots;
  };
  // All of these bands end inside a pixel: in the first, 301 dots at 6 to a pixel make 50 whole
  // pixels and 1 dot.
  const Case cases[] = {{0, 1, 3, 0, 301}, {0, 0, 7, 0, 333}, {3, 1, 2, 4, 250}, {3, 0, 5, 4, 199},
                        {3, 1, 2, 1, 250}, {1, 0, 3, 0, 101}, {8, 1, 2, 0, 77},  {6, 0, 4, 0, 90}};
  std::vector<uint8_t> source(400 * 8);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 29 + 3);
  const simdtest::SimdJob expand = [&](SimdTarget target) {
    simdtest::JobOutput output;
    for (const Case& c : cases) {
      HalftoneInstance instance = InstanceWith(c.inputFormat, c.pixelRepeat, c.replicate);
      instance.simdTarget = target;
      // Larger than any row expanded here, since no pixel has more than 8 bytes.
      std::vector<uint8_t> buffer(static_cast<size_t>(c.dots) * 8 * c.replicate + 64, 0xEE);
      ExpandInputRow(source.data(), buffer.data(), &instance, c.bytesPerPixel, c.dots);
      // The whole buffer is compared, filler included, so a target that writes beyond the plain
      // code's row differs from it.
      output.bytes.insert(output.bytes.end(), buffer.begin(), buffer.end());
    }
    return output;
  };
  const simdtest::JobOutput plain = simdtest::ExpectEveryTargetMatchesPlain(expand, "expansion");
  // Empty outputs would match for all targets, so this makes sure that something was compared.
  EXPECT_FALSE(plain.bytes.empty());
}

}  // namespace
}  // namespace pzn
