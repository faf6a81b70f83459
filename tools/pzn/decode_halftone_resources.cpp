/*
 * Turns five kinds of binary halftone resource into JSON descriptions. Each decoder wraps the
 * bytes in a ByteReader, reads fields at fixed offsets and throws DecodeError when a value rules
 * the layout out. Oddities that still leave the resource readable go into the result as a note or
 * an extra field. The decoders keep no state and can be called in any order; two of them share the
 * test for the four-byte tag.
 */
#include <algorithm>
#include <set>

#include "pzn/byte_reader.h"
#include "pzn/decoders.h"
#include "pzn/node_list_check.h"

namespace pzn::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr uint8_t kSplitTag[4] = {0xFB, 0x69, 0xF7, 0xDC};

// The length test comes first, so a resource too short for the tag gives false and the caller
// reports a missing tag instead of comparing past the end.
bool HasSplitTag(const ByteReader& r, size_t offset) {
  return r.Has(offset, 4) && std::equal(kSplitTag, kSplitTag + 4,
                                        r.all().begin() + static_cast<std::ptrdiff_t>(offset));
}

const char* MatrixEntryUse(size_t entry) {
  switch (entry) {
    case 0:
      return "first data resource of the engine";
    case 1:
      return "pattern matrix for equal resolutions and all other cases";
    case 2:
      return "pattern matrix when hRes > vRes < 4 x vRes, 1440x720 excepted";
    case 3:
      return "pattern matrix for 1440x720 and hRes >= 4 x vRes";
    case 4:
      return "pattern matrix when vRes = 2 x hRes";
    default:
      return "engine-specific";
  }
}

}  // namespace

json DecodeResourceIdList(const Bytes& bytes) {
  const ByteReader r(bytes);
  json entries = json::array();
  for (size_t i = 0;; ++i) {
    // The limit is tested before the read, so the terminator must stand at index 14 or earlier and
    // a list has at most 14 entries. E9 03 FF FF gives one entry, resource 1001; FF FF alone gives
    // an empty list.
    if (i == 15) throw DecodeError("no terminator -1 (FF FF) among the first 15 values");
    const int16_t n = r.I16(2 * i, "value " + std::to_string(i));
    if (n == -1) break;
    entries.push_back({{"entry", i}, {"resource", n}, {"use", MatrixEntryUse(i)}});
  }
  return {{"entries", entries}};
}

json DecodePatternMatrix(const Bytes& bytes) {
  const ByteReader r(bytes);
  // A stored 255 means 256: FF 10 is a matrix of 256 x 16 = 4096 cells, filling 8192 bytes from
  // byte 4.
  const int width = r.U8(0, "width") == 255 ? 256 : r.U8(0, "width");
  const int height = r.U8(1, "height") == 255 ? 256 : r.U8(1, "height");
  // Zero has to be refused here: the later test width & (width - 1) would take 0 for a power of
  // two, and the minimum and maximum of no cells could not be dereferenced.
  if (width == 0 || height == 0)
    throw DecodeError("a matrix of " + std::to_string(width) + " x " + std::to_string(height) +
                      " cells (bytes 0 and 1)");
  const size_t cells = static_cast<size_t>(width) * height;
  r.Need(4, 2 * cells, std::to_string(width) + " x " + std::to_string(height) + " cells");
  std::vector<uint16_t> values(cells);
  for (size_t i = 0; i < cells; ++i) values[i] = r.U16(4 + 2 * i, "cell");
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const std::set<uint16_t> distinct(values.begin(), values.end());
  // As many distinct values as cells, running from 0 to cells - 1, means each rank occurs once. A
  // 2 x 2 matrix of 0, 2, 3, 1 passes; 0, 2, 2, 3 has only three distinct values.
  const bool permutation = distinct.size() == cells && *lo == 0 && *hi == cells - 1;
  json out = {{"width", width},
              {"height", height},
              {"cells", cells},
              {"width_is_power_of_two", (width & (width - 1)) == 0},
              {"min", *lo},
              {"max", *hi},
              {"distinct_values", distinct.size()},
              {"ranks_are_a_permutation", permutation},
              {"first_row", std::vector<uint16_t>(values.begin(),
                                                  values.begin() + std::min<size_t>(width, 16))}};
  // With width 6 the mask is 5 (binary 101), so x AND 5 reaches only columns 0, 1, 4 and 5.
  if ((width & (width - 1)) != 0)
    out["note"] =
        "the engines address columns as x AND (width - 1): the width must be a power of two";
  if (bytes.size() > 4 + 2 * cells) out["trailing_bytes"] = bytes.size() - 4 - 2 * cells;
  return out;
}

json DecodeDotSplitTable(const Bytes& bytes) {
  const ByteReader r(bytes);
  const uint32_t declared = r.U32(0, "total size");
  if (!HasSplitTag(r, 4)) throw DecodeError("bytes 4 to 7 are not the tag FB 69 F7 DC");
  const uint32_t word8 = r.U32(8, "header word at byte 8");
  const uint16_t components = r.U16(16, "components per entry");
  if (components != 3)
    throw DecodeError("components per entry (byte 16) is " + std::to_string(components) +
                      ", not 3");
  // Signed, so that stored counts from 0x8000 up turn negative and fail the count <= 0 test, which
  // must run before the cast to uint32_t in the size test.
  const int16_t count = r.I16(18, "entry count");
  const uint16_t bits = r.U16(20, "sample width");
  const uint16_t exponent = r.U16(22, "scale exponent");
  if (count <= 0) throw DecodeError("entry count (byte 18) is " + std::to_string(count));
  if (declared < 42u + 3u * static_cast<uint32_t>(count)) {
    throw DecodeError("total size (byte 0) " + std::to_string(declared) +
                      " is below 42 + 3 x count = " + std::to_string(42 + 3 * count));
  }
  if (declared > bytes.size()) {
    throw DecodeError("total size (byte 0) " + std::to_string(declared) +
                      " exceeds the resource's " + std::to_string(bytes.size()) + " bytes");
  }
  // Any width other than 16 is read as one byte per sample and reported as 8 bits. Sample 1 of
  // entry 2 lies at 32 + 7 = 39, or at 32 + 7 x 2 = 46 with 16 bits.
  const size_t sampleBytes = bits == 16 ? 2 : 1;
  r.Need(32, static_cast<size_t>(count) * 3 * sampleBytes, std::to_string(count) + " entries");
  json entries = json::array();
  int maxSum = 0;
  int overfull = -1;
  for (int e = 0; e < count; ++e) {
    int sample[3];
    for (int k = 0; k < 3; ++k) {
      const size_t at = 32 + (static_cast<size_t>(e) * 3 + k) * sampleBytes;
      sample[k] = sampleBytes == 2 ? r.U16(at, "sample") : r.U8(at, "sample");
    }
    const int sum = sample[0] + sample[1] + sample[2];
    maxSum = std::max(maxSum, sum);
    if (sampleBytes == 1 && sum > 255 && overfull < 0) overfull = e;
    // Lists a selection: 256 entries give a step of 32, so 0, 32 and so on to 224, plus the last,
    // 255. Below 16 entries the step is 1 and all are listed.
    if (e % (count / 8 > 0 ? count / 8 : 1) == 0 || e == count - 1) {
      entries.push_back(
          {{"entry", e}, {"small", sample[0]}, {"medium", sample[1]}, {"large", sample[2]}});
    }
  }
  json out = {
      {"total_size", declared},     {"entries", count},      {"sample_bits", bits == 16 ? 16 : 8},
      {"scale_exponent", exponent}, {"largest_sum", maxSum}, {"sample_entries", entries}};
  if (word8 != 0) {
    out["header_word_at_8"] = word8;
    out["note_word_at_8"] =
        "the readers of modes 3, 6 and 10 require 0 at byte 8; the mode-7 reader does not read it";
  }
  if (overfull >= 0) {
    out["note"] = "entry " + std::to_string(overfull) +
                  " sums to more than 255: the readers of modes 3, 6 and 10 refuse it";
  }
  return out;
}

json DecodeGridNodeList(const Bytes& bytes) {
  const ByteReader r(bytes);
  const uint16_t count = r.U16(0, "node count");
  const Bytes levels = r.Bytes(2, count, std::to_string(count) + " node levels");
  CheckNodeList(levels, 2, "the node list");
  json out = {{"count", count}, {"levels", levels}};
  if (count != 32) out["note"] = "the mode-10 engine needs 32 nodes";
  return out;
}

json DecodeAuxBlock(const Bytes& bytes) {
  const ByteReader r(bytes);
  if (r.U32(0, "header value") != 4) throw DecodeError("bytes 0 to 3 must hold the value 4");
  const uint16_t kind = r.U16(4, "kind");
  if (kind == 0xFFFE) throw DecodeError("a header starting 04 00 00 00 FE FF is refused");
  if (!HasSplitTag(r, 8)) throw DecodeError("bytes 8 to 11 are not the tag FB 69 F7 DC");
  json out = {{"kind", kind}, {"final_resource", r.I16(16, "final resource number")}};
  // Bytes 18 and 19 are read for kind 2 only, so a block of another kind may end after byte 17.
  if (kind == 2) out["method_0_resource"] = r.I16(18, "method-0 resource number");
  return out;
}

}  // namespace pzn::cli
