/*
 * Tells from raw bytes which kind a resource is, translates kinds to and from their names, and
 * hands bytes to the decoder for a kind. Recognise and KindFromManifest are two ways to obtain a
 * kind, and Decode accepts one from either. Recognise returns at its first match, and its later
 * tests are loose size or range rules that other formats can also meet, so the order of the tests
 * is part of the result.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "pzn/byte_reader.h"
#include "pzn/decoders.h"

namespace pzn::cli {
namespace {

struct KindNames {
  ResourceKind kind;
  const char* name;      // as inspect shows it
  const char* manifest;  // as the profile manifest names it
};

// The two names differ only for the standard and chunked tables and the reference numbers. A new
// kind needs a row here and a case in Decode; without the row it shows as "unknown" and a manifest
// cannot name it.
const KindNames kKinds[] = {
    {ResourceKind::kIndexTable, "profile index table", "profile index table"},
    {ResourceKind::kStandardTable, "colour table (standard format)", "colour table (standard)"},
    {ResourceKind::kChunkedTable, "colour table (chunked format)", "colour table (chunked)"},
    {ResourceKind::kOptionalTable, "optional table", "optional table"},
    {ResourceKind::kGammaResource, "gamma resource", "gamma resource"},
    {ResourceKind::kResourceIdList, "resource-number list", "resource-number list"},
    {ResourceKind::kPatternMatrix, "pattern matrix", "pattern matrix"},
    {ResourceKind::kDotSplitTable, "dot-split table", "dot-split table"},
    {ResourceKind::kGridNodeList, "grid node list", "grid node list"},
    {ResourceKind::kAuxBlock, "auxiliary block", "auxiliary block"},
    {ResourceKind::kChannelMap, "ink channel map", "ink channel map"},
    {ResourceKind::kReferenceNumbers, "ink reference numbers", "ink reference numbers (ic_data)"},
    {ResourceKind::kCorrectionCurves, "ink correction curves", "ink correction curves"},
};

// Bytes from 128 up pass too, so text in an 8-bit code page counts. An empty buffer also passes,
// which is why the caller tests for that first.
bool IsText(const Bytes& b) {
  return std::all_of(b.begin(), b.end(), [](uint8_t c) {
    return c >= 32 || c == '\t' || c == '\r' || c == '\n' || c == 0 || c == 26;
  });
}

// Expects a count at offset 20 and then 8-byte entries from offset 24, the first of which must
// open with four lowercase letters. The limit of 64 entries keeps 8 * count at 512 or less.
bool LooksLikeDirectory(const ByteReader& r) {
  if (!r.Has(24, 8)) return false;
  const uint32_t count = r.U32(20, "count");
  if (count == 0 || count > 64 || !r.Has(24, 8 * count)) return false;
  for (int i = 0; i < 4; ++i) {
    if (!std::islower(r.all()[24 + i])) return false;
  }
  return true;
}

// Makes no bounds check of its own: call it only after LooksLikeDirectory has accepted the same
// bytes.
bool DirectoryHas(const ByteReader& r, const char* tag) {
  const uint32_t count = r.U32(20, "count");
  for (uint32_t i = 0; i < count; ++i) {
    if (std::memcmp(&r.all()[24 + 8 * i], tag, 4) == 0) return true;
  }
  return false;
}

// Works out the size that the header implies and accepts any resource at least that long. With
// three inputs, 5 nodes and 4 channels it is 76 + 15 + 500 + 5 = 596 bytes. The four-input form
// has a header one byte longer and no closing run of n bytes.
bool StandardSizeFits(const ByteReader& r) {
  if (!r.Has(0, 77)) return false;
  const bool four = r.all()[15] == 0x80;
  const size_t n = r.all()[72];
  const size_t channels = r.all()[four ? 76 : 75];
  const size_t nodes = four ? n * n * n * n : n * n * n;
  const size_t size = (four ? 77 + 4 * n : 76 + 3 * n) + nodes * channels + (four ? 0 : n);
  return n >= 2 && size <= r.size();
}

}  // namespace

const char* KindName(ResourceKind kind) {
  for (const KindNames& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "unknown";
}

// The match is exact, including case. Any other name gives kUnknown, for which Decode throws.
ResourceKind KindFromManifest(const std::string& name) {
  for (const KindNames& k : kKinds) {
    if (name == k.manifest) return k.kind;
  }
  return ResourceKind::kUnknown;
}

ResourceKind Recognise(const Bytes& bytes) {
  const ByteReader r(bytes);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "zzzz", 4) == 0)
    return ResourceKind::kReferenceNumbers;
  // Plain text without "//" is not rejected here; it goes on to the binary tests below.
  if (!bytes.empty() && IsText(bytes)) {
    const std::string text(bytes.begin(), bytes.end());
    if (text.find("//") != std::string::npos) return ResourceKind::kIndexTable;
  }
  // Two kinds share these four bytes at offset 4, so the leading number and the size tell them
  // apart: 4 in at most 64 bytes is an auxiliary block.
  if (r.Has(4, 4) && bytes[4] == 0xFB && bytes[5] == 0x69 && bytes[6] == 0xF7 && bytes[7] == 0xDC) {
    return r.U32(0, "") == 4 && bytes.size() <= 64 ? ResourceKind::kAuxBlock
                                                   : ResourceKind::kDotSplitTable;
  }
  if (r.Has(8, 4) && r.U32(0, "") == 4 && bytes[8] == 0xFB && bytes[9] == 0x69)
    return ResourceKind::kAuxBlock;
  if (r.Has(15, 1) && bytes[15] == '5') return ResourceKind::kChunkedTable;
  if (r.Has(0, 2)) {
    // A stored side of 255 means 256, so a 4 x 4 matrix takes 4 + 2 * 16 = 36 bytes and one with
    // both sides 255 takes 131076.
    const size_t w = bytes[0] == 255 ? 256 : bytes[0];
    const size_t h = bytes[1] == 255 ? 256 : bytes[1];
    if (w > 0 && h > 0 && bytes.size() == 4 + 2 * w * h) return ResourceKind::kPatternMatrix;
    if (bytes.size() == 2u + r.U16(0, "")) return ResourceKind::kGridNodeList;
  }
  if (LooksLikeDirectory(r)) {
    return DirectoryHas(r, "gama") ? ResourceKind::kGammaResource : ResourceKind::kOptionalTable;
  }
  if (StandardSizeFits(r)) return ResourceKind::kStandardTable;
  // Has to come before the channel map test, because a list that ends in two 0xFF bytes and holds
  // 0xFE elsewhere would pass that one as well.
  if (bytes.size() % 2 == 0 && bytes.size() >= 2 && bytes.size() <= 30 &&
      bytes[bytes.size() - 1] == 0xFF && bytes[bytes.size() - 2] == 0xFF) {
    return ResourceKind::kResourceIdList;
  }
  if (!bytes.empty() && bytes.size() % 256 == 0) return ResourceKind::kCorrectionCurves;
  if (!bytes.empty() && bytes.back() == 0xFF &&
      std::find(bytes.begin(), bytes.end(), 0xFE) != bytes.end()) {
    return ResourceKind::kChannelMap;
  }
  if (!bytes.empty() && bytes.size() <= 21 &&
      (bytes[0] < 10 || (bytes[0] >= 30 && bytes[0] <= 70))) {
    return ResourceKind::kReferenceNumbers;
  }
  return ResourceKind::kUnknown;
}

nlohmann::ordered_json Decode(ResourceKind kind, const Bytes& bytes) {
  switch (kind) {
    case ResourceKind::kIndexTable:
      return DecodeIndexTable(bytes);
    case ResourceKind::kStandardTable:
      return DecodeStandardTable(bytes);
    case ResourceKind::kChunkedTable:
      return DecodeChunkedTable(bytes);
    case ResourceKind::kOptionalTable:
      return DecodeOptionalTable(bytes);
    case ResourceKind::kGammaResource:
      return DecodeGammaResource(bytes);
    case ResourceKind::kResourceIdList:
      return DecodeResourceIdList(bytes);
    case ResourceKind::kPatternMatrix:
      return DecodePatternMatrix(bytes);
    case ResourceKind::kDotSplitTable:
      return DecodeDotSplitTable(bytes);
    case ResourceKind::kGridNodeList:
      return DecodeGridNodeList(bytes);
    case ResourceKind::kAuxBlock:
      return DecodeAuxBlock(bytes);
    case ResourceKind::kChannelMap:
      return DecodeChannelMap(bytes);
    case ResourceKind::kReferenceNumbers:
      return DecodeReferenceNumbers(bytes);
    case ResourceKind::kCorrectionCurves:
      return DecodeCorrectionCurves(bytes);
    case ResourceKind::kUnknown:
      break;
  }
  // Reached for kUnknown, since each of the other cases returns.
  throw DecodeError("the resource's kind is not known");
}

}  // namespace pzn::cli
