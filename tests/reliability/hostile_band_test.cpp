// Halftone with hostile band arguments on every mode, on the profile rows'
// instances and on instances that replicate input pixels, read two pixels per
// dot or take a secondary colour table: each case's result
// code, no byte written outside the band's bytes of the rows it may write
// (guard bytes around every output row) and no read outside the input rows
// (each row is a heap block of exactly the bytes the band covers).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engines/shared/instance.h"
#include "reliability/ready_job.h"

namespace pzn::reliability {
namespace {

// Resolves one band case for one job, makes a single Halftone call with it, and compares the
// result code and the output bytes with what the case allows. The case's symbolic arguments become
// numbers for the job's mode, and the buffers are then sized from the dots the band covers. The
// expected code is the case's column for the mode's engine, unless RefusesOddDot applies.
// WritableRows turns the actual result into the number of rows that may differ from the fill, and
// ExpectOnlyBandBytesWritten checks each output row against that. The job and the buffers are
// built afresh for each combination.
constexpr int32_t kRowWidth = 64;
// ReadyJob's band limit is one more than the row width it is given, so start + count may reach 65:
// 1 + 64 is accepted, 2 + 64 is not.
constexpr int32_t kBandLimit = kRowWidth + 1;
constexpr size_t kGuardBytes = 32;
// Fills the output rows before the call. Both halves of the byte have set and clear bits, so a
// stray write of all zeros shows as well as one of all ones.
constexpr uint8_t kUnwritten = 0xA5;

// The enumerators index BandCase::expected, so their order must match the columns of kCases.
// kEngines stays last because it gives the number of columns.
enum Engine { kThreeSize, kTwoBitBlocks, kOneBitBlocks, kMode10, kMode11, kEngines };

// Modes without a case of their own, here 3 and 6, share the three-size column.
Engine EngineOf(int mode) {
  switch (mode) {
    case 7:
      return kTwoBitBlocks;
    case 8:
      return kOneBitBlocks;
    case 10:
      return kMode10;
    case 11:
      return kMode11;
    default:
      return kThreeSize;
  }
}

using scenario::BitOffsetLimit;
using scenario::BitsPerDot;
using scenario::PairedRows;
using scenario::PlanesOf;

// Symbolic because the largest bit offset depends on the mode; BitOffsetFor turns it into a
// number.
enum class Offset { Zero, Three, AtLimit, BeyondLimit, Negative };
// Which pointer is null in the call. Where the mode has no such row, as with attribute rows
// outside the paired modes, the call stays as it was.
enum class Missing {
  Nothing,
  InputArray,
  OutputArray,
  FirstInputRow,
  SecondInputRow,
  SecondOutputRow,
  SecondRowsOfASingleRow,
  AttributeRows
};

// count and start reach Halftone unchanged, however extreme; only the buffer sizes are worked out
// from a bounded count.
struct BandCase {
  const char* name;
  int32_t count;
  int32_t start;
  Offset offset;
  int32_t rowCount;
  Missing missing;
  int32_t reservedArg;
  int32_t expected[kEngines];  // three-size, mode 7, mode 8, mode 10, mode 11
};

constexpr int32_t OK = RC_OK;
constexpr int32_t RANGE = RC_OUT_OF_RANGE;
constexpr int32_t UNSUP = RC_UNSUPPORTED;
constexpr int32_t ARG2 = RC_BAD_ARG2;
constexpr int32_t ARG3 = RC_BAD_ARG3;

// The range cases aim at the arithmetic of start + count. INT32_MAX + INT32_MAX is 2^32 - 2, which
// is -2 in 32 bits and would pass a plain comparison with 65; INT32_MAX + 2 turns negative in the
// same way. Row counts other than 1 and 2 are refused by modes 7 and 8 alone, and only mode 11
// rejects the reserved argument.
const BandCase kCases[] = {
    {"WholeRowPair", 64, 0, Offset::Zero, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"BandEndingAtTheLimit", 64, 1, Offset::Zero, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"OddBandWithOffset", 63, 1, Offset::Three, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"OneDotBeyondTheLimit",
     64,
     2,
     Offset::Zero,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"NegativeStart",
     4,
     -1,
     Offset::Zero,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"NegativeCount",
     -2,
     0,
     Offset::Zero,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"StartNearTwoToThe31",
     2,
     INT32_MAX,
     Offset::Zero,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"SumWrappingPastTwoToThe32",
     INT32_MAX,
     INT32_MAX,
     Offset::Zero,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"ZeroCount", 0, 5, Offset::Zero, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"SingleDot", 1, 3, Offset::Zero, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"OddCount", 7, 0, Offset::Zero, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"BitOffsetAtItsLimit", 9, 0, Offset::AtLimit, 2, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"BitOffsetBeyondItsLimit",
     8,
     0,
     Offset::BeyondLimit,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"NegativeBitOffset",
     8,
     0,
     Offset::Negative,
     2,
     Missing::Nothing,
     0,
     {RANGE, RANGE, RANGE, RANGE, RANGE}},
    {"RowCountZero", 16, 0, Offset::Zero, 0, Missing::Nothing, 0, {OK, UNSUP, UNSUP, OK, OK}},
    {"RowCountOne", 16, 0, Offset::Zero, 1, Missing::Nothing, 0, {OK, OK, OK, OK, OK}},
    {"RowCountThree", 16, 0, Offset::Zero, 3, Missing::Nothing, 0, {OK, UNSUP, UNSUP, OK, OK}},
    {"NegativeRowCount", 16, 0, Offset::Zero, -1, Missing::Nothing, 0, {OK, UNSUP, UNSUP, OK, OK}},
    {"NullInputRowArray",
     16,
     0,
     Offset::Zero,
     2,
     Missing::InputArray,
     0,
     {ARG2, ARG2, ARG2, ARG2, ARG2}},
    {"NullOutputRowArray",
     16,
     0,
     Offset::Zero,
     2,
     Missing::OutputArray,
     0,
     {ARG3, ARG3, ARG3, ARG3, ARG3}},
    {"NullFirstInputRow",
     16,
     0,
     Offset::Zero,
     2,
     Missing::FirstInputRow,
     0,
     {ARG2, ARG2, ARG2, ARG2, ARG2}},
    {"NullSecondInputRow",
     16,
     0,
     Offset::Zero,
     2,
     Missing::SecondInputRow,
     0,
     {ARG2, ARG2, ARG2, ARG2, ARG2}},
    {"NullSecondOutputRow",
     16,
     0,
     Offset::Zero,
     2,
     Missing::SecondOutputRow,
     0,
     {ARG3, ARG3, ARG3, ARG3, ARG3}},
    {"SingleRowWithoutSecondRows",
     16,
     0,
     Offset::Zero,
     1,
     Missing::SecondRowsOfASingleRow,
     0,
     {OK, OK, OK, OK, OK}},
    {"NullAttributeRows", 16, 0, Offset::Zero, 2, Missing::AttributeRows, 0, {OK, OK, OK, OK, OK}},
    {"ReservedArgumentSet",
     16,
     0,
     Offset::Zero,
     2,
     Missing::Nothing,
     1,
     {OK, OK, OK, OK, RC_RESERVED_ARG}},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

int32_t BitOffsetFor(Offset offset, int mode) {
  switch (offset) {
    case Offset::Zero:
      return 0;
    case Offset::Three:
      return 3;
    case Offset::AtLimit:
      return BitOffsetLimit(mode);
    case Offset::BeyondLimit:
      return BitOffsetLimit(mode) + 1;
    case Offset::Negative:
      return -1;
  }
  return 0;
}

// Modes 7 and 8 run no odd dot when an input pixel covers two or four dots:
// the even part is written and the call reports RC_UNSUPPORTED.
bool RefusesOddDot(const HalftoneInstance* instance, int mode, const BandCase& c) {
  const int32_t repeat = instance->params.pixelRepeat;
  const Engine engine = EngineOf(mode);
  // pixelRepeat is one less than the dots per pixel, so 1 and 3 stand for two and four dots.
  // Requiring an expected RC_OK leaves cases that fail for another reason with their own code.
  return (engine == kTwoBitBlocks || engine == kOneBitBlocks) && (repeat == 1 || repeat == 3) &&
         c.count % 2 == 1 && c.expected[engine] == RC_OK;
}

// Rows whose band bytes a call with this result may write.
int WritableRows(int mode, int32_t rowCount, int32_t rc, Missing missing, bool refusedOddDot) {
  // A refused odd dot returns an error after output was written, so its rows count as writable
  // just as on success.
  if (rc == RC_OK || refusedOddDot) {
    // Mode 10 is taken to treat every row count but 2 as a single row, so 0, 3 and -1 each allow
    // one row to change.
    if (EngineOf(mode) == kMode10) return rowCount == 2 ? 2 : 1;
    return std::max(rowCount, 0);
  }
  // The row loops of modes 3, 6 and 11 check each row as they reach it.
  const bool rowLoop = !PairedRows(mode);
  const bool secondRow = missing == Missing::SecondInputRow || missing == Missing::SecondOutputRow;
  // A row loop has already written row 1 when it finds a pointer of row 2 null. The paired modes
  // are held to writing nothing on such an error.
  return rowLoop && secondRow ? 1 : 0;
}

// A heap block of exactly n bytes (n may be 0), so that reading past it is
// reported.
struct ExactBlock {
  // new uint8_t[0] still yields a non-null pointer, so a band of no dots passes real row pointers
  // and cannot be confused with the null-row cases.
  ExactBlock(size_t n, uint8_t (*fill)(size_t)) : size(n), bytes(new uint8_t[n]) {
    for (size_t i = 0; i < n; ++i) bytes[i] = fill(i);
  }
  size_t size;
  std::unique_ptr<uint8_t[]> bytes;
};

// The row proper sits between two guards of kGuardBytes each. row() points into the vector's
// buffer and holds only while bytes is not resized.
struct GuardedRow {
  GuardedRow(size_t rowBytes) : bytes(rowBytes + 2 * kGuardBytes, kUnwritten) {}
  uint8_t* row() { return bytes.data() + kGuardBytes; }
  std::vector<uint8_t> bytes;
};

struct Band {
  int mode;
  int32_t bitOffset;
  int32_t count;
  int32_t planeStride;
  size_t bandBytes;  // per plane
};

// Checks that nothing outside the band's bytes of each plane changed, and
// that the dots before bitOffset kept their bits (the three-size engine
// writes its bytes whole, those dots as 0).
void ExpectOnlyBandBytesWritten(const GuardedRow& row, const Band& band, bool writable,
                                const std::string& what) {
  const int bits = BitsPerDot(band.mode);
  const bool keepsLeadingDots = EngineOf(band.mode) != kThreeSize;
  // Bits in front of the band in each plane; a negative bit offset counts as none.
  const int64_t leadBits =
      keepsLeadingDots ? static_cast<int64_t>(bits) * std::max(band.bitOffset, 0) : 0;
  for (size_t i = 0; i < row.bytes.size(); ++i) {
    // Signed, because the front guard lies at offsets -32 to -1, where an unsigned subtraction
    // would wrap.
    const int64_t offset = static_cast<int64_t>(i) - static_cast<int64_t>(kGuardBytes);
    // Bits set here must still hold the fill. The whole byte is protected until it proves to
    // belong to the band.
    uint8_t keptMask = 0xFF;
    if (writable && offset >= 0) {
      const int64_t plane = offset / band.planeStride;
      const int64_t inPlane = offset % band.planeStride;
      // The gap after each plane's band bytes and the guard after the last plane fail this test
      // and keep the full mask.
      if (plane < PlanesOf(band.mode) && inPlane < static_cast<int64_t>(band.bandBytes)) {
        const int64_t firstBit = inPlane * 8;
        if (firstBit >= leadBits) {
          keptMask = 0;
        } else if (firstBit + 8 > leadBits) {
          // The first dot is in the highest bit, so leading dots protect the top bits. With
          // leadBits 3, byte 0 gets 0xFF << 5, cut to 0xE0. With leadBits 10, byte 0 stays at 0xFF
          // and byte 1 gets 0xFF << 6, cut to 0xC0.
          keptMask = static_cast<uint8_t>(0xFF << (8 - (leadBits - firstBit)));
        }
      }
    }
    // ASSERT leaves only this function, so an overrun gives one message per row and the caller
    // goes on to the next row.
    ASSERT_EQ(row.bytes[i] & keptMask, kUnwritten & keptMask)
        << what << ": byte " << offset << " of the output row changed";
  }
}

// Every mode, with the three-size engine's two-values-per-dot kernel, every
// mode-7 kernel and a wide resolution of the one-bit engines as well.
const JobRecipe kJobs[] = {{3, 720, 720},  {3, 720, 1440}, {6, 720, 720},  {7, 720, 720},
                           {7, 1440, 720}, {7, 720, 1440}, {7, 2880, 720}, {8, 720, 720},
                           {8, 1440, 720}, {10, 360, 360}, {11, 720, 720}, {11, 1440, 720}};

// Values run from 40 to 219, so neither 0 nor 255 occurs; i = 5 gives 40 + 185 % 180 = 45.
uint8_t PixelByte(size_t i) { return static_cast<uint8_t>(40 + (i * 37) % 180); }
// Attribute bytes other than 0x55 select the secondary colour table.
uint8_t AttributeByte(size_t i) { return i % 3 == 2 ? 0xAA : 0x55; }

class HostileBand : public ::testing::TestWithParam<std::tuple<JobRecipe, BandCase>> {};

TEST_P(HostileBand, ReportsItsCodeAndStaysInsideTheRows) {
  const int mode = std::get<0>(GetParam()).mode;
  const BandCase& c = std::get<1>(GetParam());
  ReadyJob ready(MakeJob(std::get<0>(GetParam())), kRowWidth);
  ASSERT_EQ(ready.setupResult(), RC_OK);
  HalftoneInstance* instance = ready.halftone();
  // The cases' starts and counts are chosen around a limit of 65; with another limit they would no
  // longer sit on its edges.
  ASSERT_EQ(instance->params.rowWidth, kBandLimit);

  Band band{mode, BitOffsetFor(c.offset, mode), c.count, 0, 0};
  // A count such as INT32_MAX or -2 must not size a buffer. It covers no dots, which leaves the
  // input blocks empty, so that any read before the range check falls outside them.
  const bool sensibleCount = c.count >= 0 && c.count <= kBandLimit;
  const int32_t coveredDots = sensibleCount ? c.count : 0;
  // Rounded up to whole bytes: at one bit per dot, offset 3 and 63 dots make 66 bits, hence 9
  // bytes. start plays no part, since the row pointers address the band's own first pixel.
  band.bandBytes = (static_cast<size_t>(BitsPerDot(mode)) *
                        (std::max(band.bitOffset, 0) + static_cast<size_t>(coveredDots)) +
                    7) /
                   8;
  // The 5 spare bytes separate the planes, so a write running past one plane is seen before it
  // reaches the next. They also keep the stride above zero for an empty band, and the byte check
  // divides by it.
  band.planeStride = static_cast<int32_t>(band.bandBytes) + 5;

  // Input pixels (with pixelRepeat -1, pixel pairs) the band covers, the
  // last one perhaps partly.
  const int32_t repeat = instance->params.pixelRepeat;
  const int32_t dotsPerPixel = repeat >= 0 ? (repeat + 1) * instance->replicate : 1;
  // Rounds up for a partly covered last pixel: 63 dots at two dots per pixel need 32 pixels.
  const size_t pixels = (static_cast<size_t>(coveredDots) + dotsPerPixel - 1) / dotsPerPixel;
  const size_t valuesPerDot = static_cast<size_t>(ValuesPerDot(ready.job()));
  const size_t pixelBytes =
      PairedRows(mode)
          ? 4 * valuesPerDot
          : static_cast<size_t>(scenario::MakeTestPage(mode, ready.job().row, 1, 1).bytesPerDot);

  // At least two rows exist even when the call names fewer, because the paired modes take two
  // input rows and an unused output row must be seen to stay untouched.
  const int rows = std::max(c.rowCount, 2);
  std::vector<ExactBlock> pixelRows, attributeRows;
  std::vector<GuardedRow> outputRows;
  for (int r = 0; r < rows; ++r) {
    pixelRows.emplace_back(pixels * pixelBytes, PixelByte);
    attributeRows.emplace_back(pixels * valuesPerDot, AttributeByte);
    outputRows.emplace_back(static_cast<size_t>(PlanesOf(mode)) * band.planeStride);
  }

  // Pointer arrays of exactly the entries the mode reads.
  const size_t rowEntries = static_cast<size_t>(std::max(c.rowCount, 1));
  std::vector<const uint8_t*> inputs;
  if (PairedRows(mode)) {
    // The paired modes take both pixel rows first, then both attribute rows, whatever rowCount
    // says.
    inputs = {pixelRows[0].bytes.get(), pixelRows[1].bytes.get(), attributeRows[0].bytes.get(),
              attributeRows[1].bytes.get()};
  } else {
    for (size_t r = 0; r < rowEntries; ++r) inputs.push_back(pixelRows[r].bytes.get());
  }
  std::vector<uint8_t*> outputs;
  // One entry per row of the call and at least one, so with rowCount 1 there is no second output
  // pointer to read.
  for (size_t r = 0; r < rowEntries; ++r) outputs.push_back(outputRows[r].row());

  switch (c.missing) {
    case Missing::FirstInputRow:
      inputs[0] = nullptr;
      break;
    // The cases that clear entry 1 here and below have rowCount 2, so both arrays hold that entry.
    case Missing::SecondInputRow:
      inputs[1] = nullptr;
      break;
    case Missing::SecondOutputRow:
      outputs[1] = nullptr;
      break;
    case Missing::SecondRowsOfASingleRow:
      // With rowCount 1 the other modes' array has a single entry, so there is nothing at index 1
      // to clear.
      if (PairedRows(mode)) inputs[1] = inputs[3] = nullptr;
      break;
    case Missing::AttributeRows:
      if (PairedRows(mode)) inputs[2] = inputs[3] = nullptr;
      break;
    default:
      break;
  }
  const uint8_t* const* inputArray = c.missing == Missing::InputArray ? nullptr : inputs.data();
  uint8_t* const* outputArray = c.missing == Missing::OutputArray ? nullptr : outputs.data();

  const int32_t rc = Halftone(instance, inputArray, outputArray, band.planeStride, band.bitOffset,
                              c.count, c.start, c.rowCount, 0, 0, c.reservedArg);
  const bool refusesOddDot = RefusesOddDot(instance, mode, c);
  EXPECT_EQ(rc, refusesOddDot ? RC_UNSUPPORTED : c.expected[EngineOf(mode)]);

  // Takes the code actually returned, not the expected one, so the byte check fits what the call
  // reported even when the comparison above has failed.
  const int writable = WritableRows(mode, c.rowCount, rc, c.missing, refusesOddDot);
  // Rows from writable onwards must be unchanged throughout, band bytes included.
  for (int r = 0; r < rows; ++r) {
    ExpectOnlyBandBytesWritten(outputRows[r], band, r < writable, "row " + std::to_string(r + 1));
  }
}

// GoogleTest needs a unique name of letters, digits and underscores for each combination, so a new
// case needs a name of that form that no other case has.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<JobRecipe, BandCase>>& info) {
  return JobName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HostileBand,
                         ::testing::Combine(::testing::ValuesIn(kJobs),
                                            ::testing::ValuesIn(kCases)),
                         CaseName);
// The same cases on recipes that may replace pixelRepeat, which changes the buffer sizes and
// decides whether an odd count is refused.
INSTANTIATE_TEST_SUITE_P(VariantJobs, HostileBand,
                         ::testing::Combine(::testing::ValuesIn(VariantJobRecipes()),
                                            ::testing::ValuesIn(kCases)),
                         CaseName);

}  // namespace
}  // namespace pzn::reliability
