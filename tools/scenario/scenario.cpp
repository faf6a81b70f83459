/*
 * Drives the colour-conversion and halftone interfaces from the rows of a profile directory. A row
 * and a mode become parameter blocks; the library then names the resources it wants one at a time
 * through an in-out number, and ResourceStore supplies the bytes until that number is -1. The
 * halftone side works from a CmLut the caller passes in, checks nothing about how it was made, and
 * feeds a generated page through in bands. Failures travel back as result codes with the number of
 * the resource involved, and the digest reduces a table to one comparable value.
 */
#include "scenario/scenario.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pzn::scenario {

// Fields are split at whitespace, so a mode list must be written without spaces, as in "3,6". A
// line that does not yield all 14 fields is dropped silently, which also skips blank lines; a file
// that cannot be opened gives an empty list.
std::vector<ProfileRow> ReadRows(const std::string& profileDir) {
  std::vector<ProfileRow> rows;
  std::ifstream in(profileDir + "/profile.rows.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    ProfileRow r;
    if (s >> r.engine >> r.modes >> r.hRes >> r.vRes >> r.bits >> r.paramKind >> r.inputFormat >>
        r.method >> r.rowKey >> r.nameBIndex >> r.nameCIndex >> r.profileId >> r.media >>
        r.colour) {
      rows.push_back(r);
    }
  }
  return rows;
}

ResourceFile ReadResourceFile(const std::string& path) {
  ResourceFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  file.opened = true;
  constexpr size_t kPiece = size_t{1} << 16;
  // Testing the size before each piece bounds memory to the limit plus one piece. A file of
  // exactly 64 MiB fills 1024 pieces, passes the test once more, reads 0 bytes and ends as a valid
  // file.
  while (in && file.bytes.size() <= kLargestResource) {
    const size_t had = file.bytes.size();
    file.bytes.resize(had + kPiece);
    in.read(reinterpret_cast<char*>(file.bytes.data() + had), static_cast<std::streamsize>(kPiece));
    // The last read is normally short, so the buffer is cut back to the bytes that really arrived;
    // otherwise the resource would end in zero padding.
    file.bytes.resize(had + static_cast<size_t>(in.gcount()));
  }
  if (file.bytes.size() > kLargestResource) {
    file.tooLarge = true;
    file.bytes.clear();
    // clear() alone keeps the capacity, which here is more than 64 MiB.
    file.bytes.shrink_to_fit();
  }
  return file;
}

// Only accepted resources are cached, so a missing or refused one is opened again at the next
// call. Returned pointers stay valid while the store lives, because map nodes do not move and no
// entry is erased. The maps change without a lock, so threads sharing a store must take turns.
const std::vector<uint8_t>* ResourceStore::Get(int number) {
  auto it = cache_.find(number);
  if (it != cache_.end()) return &it->second;
  ResourceFile file = ReadResourceFile(directory_ + "/" + std::to_string(number) + ".res");
  if (!file.opened) return nullptr;
  if (file.tooLarge) {
    // The size refusal goes into the same map as the check's answers, so Refusal() reports it even
    // though the check never ran.
    refusals_[number] =
        "larger than the largest resource read (" + std::to_string(kLargestResource) + " bytes)";
    return nullptr;
  }
  std::vector<uint8_t> bytes = std::move(file.bytes);
  if (check_) {
    std::string refusal = check_(number, bytes);
    if (!refusal.empty()) {
      refusals_[number] = std::move(refusal);
      return nullptr;
    }
  }
  return &cache_.emplace(number, std::move(bytes)).first->second;
}

const std::string* ResourceStore::Refusal(int number) const {
  auto it = refusals_.find(number);
  return it == refusals_.end() ? nullptr : &it->second;
}

// The state carries over between calls, so adding bytes in one call or in several gives the same
// value, while their order matters. The multiplication wraps modulo 2^64 by design of unsigned
// arithmetic.
void Digest::Add(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

std::string Digest::Hex() const {
  static const char kHex[] = "0123456789abcdef";
  std::string s(16, '0');
  // Takes the highest four bits first: i = 0 shifts by 60 and i = 15 by 0. The width is fixed, so
  // leading zeros are kept.
  for (int i = 0; i < 16; ++i) s[i] = kHex[(hash_ >> (60 - 4 * i)) & 15];
  return s;
}

// "3,6" gives {3, 6} and an empty string gives an empty list. std::stoi throws on a piece that
// does not start with a number, such as the middle of "3,,6".
std::vector<int> ModesOf(const ProfileRow& row) {
  std::vector<int> modes;
  std::istringstream s(row.modes);
  std::string m;
  while (std::getline(s, m, ',')) modes.push_back(std::stoi(m));
  return modes;
}

HalftoneParams ParamsFor(const ProfileRow& row, int mode, int rowWidth) {
  HalftoneParams p;
  // Fields not assigned below must reach the library as zero, not as stack contents.
  std::memset(&p, 0, sizeof p);
  p.paramKind = row.paramKind;
  p.inputFormat = row.inputFormat;
  p.method = row.method;
  p.hRes = row.hRes;
  p.vRes = row.vRes;
  p.outputBits = row.bits;
  p.rowWidth = rowWidth;
  if (mode == 3) {
    p.pixelRepeat = -1;
    p.extensionTag = 196808;
    p.modeSelect = 1;
  }
  return p;
}

CmSettings SettingsFor(const ProfileRow& row) {
  CmSettings s;
  std::memset(&s, 0, sizeof s);
  s.rowKey = row.rowKey;
  s.nameBIndex = row.nameBIndex;
  s.nameCIndex = row.nameCIndex;
  return s;
}

// The option list and its buffer are local, and its entries point into options, so those pointers
// hold only during this call. After a failed resource step the instance is still in the result and
// remains the caller's to delete.
CmResult RunColourConversion(ResourceStore& store, const ProfileRow& row, int mode,
                             const CmOptions& options) {
  CmResult result;
  CmSettings settings = SettingsFor(row);
  const HalftoneParams params = ParamsFor(row, mode, 0);
  // Room for two pairs, the most that the code below can add; a third kind of option needs a
  // larger buffer.
  std::vector<uint8_t> optionBytes(sizeof(OptionList) + 2 * sizeof(OptionPair));
  auto* list = reinterpret_cast<OptionList*>(optionBytes.data());
  list->count = 0;
  if (!options.inkIds.empty()) list->pairs[list->count++] = OptionPair{512, options.inkIds.data()};
  // 1024 is the default in CmOptions and is expressed by leaving the pair out.
  if (options.outputScale != 1024) {
    list->pairs[list->count++] = OptionPair{768, &options.outputScale};
  }
  settings.options = list->count > 0 ? list : nullptr;

  int32_t next = -1;
  result.rc = CmNew(&settings, &params, 0, &next, &result.instance);
  if (result.rc != RC_OK) {
    // Lets the caller treat any non-null instance as one to delete.
    result.instance = nullptr;
    return result;
  }
  // next is -1 once no further resource is wanted. The guard ends the loop after 32 steps even if
  // the library keeps asking.
  for (int guard = 0; next != -1 && guard < 32; ++guard) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    if (bytes == nullptr) {
      result.rc = RC_BAD_RESOURCE;
      result.failedResource = next;
      // Get also returns null for a refused or oversized file, so this flag covers those cases;
      // the store's Refusal() tells them apart.
      result.missing = true;
      return result;
    }
    // The call overwrites next, so the number is saved to name the right resource on failure.
    const int32_t asked = next;
    result.rc = CmSetResourceEx(result.instance, bytes->data(),
                                static_cast<uint32_t>(bytes->size()), &next);
    if (result.rc != RC_OK) {
      result.failedResource = asked;
      return result;
    }
  }
  return result;
}

// Pointers are followed and their contents hashed, since addresses differ from run to run. The
// order of the calls is part of the result: moving or adding one changes every digest.
void DigestLut(Digest& d, const CmLut& lut) {
  d.AddInt(lut.tableKind);
  d.AddInt(lut.outChannels);
  d.AddInt(lut.keepTableGray);
  for (int32_t v : lut.headerWords) d.AddInt(v);
  d.AddInt(lut.dutyAt0);
  d.AddInt(lut.dutyAt255);
  d.Add(lut.channelCodes, sizeof lut.channelCodes);
  for (int32_t v : lut.gridPoints) d.AddInt(v);
  d.Add(lut.gridNodes, sizeof lut.gridNodes);
  d.Add(lut.grayBlackCurve, sizeof lut.grayBlackCurve);
  d.AddInt(lut.profileId);
  d.AddInt(lut.halftoneResource);
  d.AddInt(lut.halftoneFinalResource);
  d.AddInt(lut.halftoneExtra);
  for (float f : {lut.dutyC, lut.dutyM, lut.dutyY, lut.dutyK}) d.Add(&f, sizeof f);
  if (lut.gridData != nullptr) {
    size_t nodes = 1;
    // The node count is the product of the axis sizes, with unused axes (0 or less) counted as 1.
    // Four axes of 33 points give 1185921 nodes, and at 8 channels of one byte that is 9487368
    // bytes.
    for (int32_t n : lut.gridPoints) nodes *= static_cast<size_t>(n > 0 ? n : 1);
    d.Add(lut.gridData, nodes * lut.outChannels);
  }
  if (lut.curveSet != nullptr && lut.curveSet->values != nullptr) {
    const CurveSet& c = *lut.curveSet;
    d.AddInt(c.valueBits);
    d.Add(c.entryLevels, sizeof c.entryLevels);
    d.Add(c.values, static_cast<size_t>(c.entries) * c.channels * sizeof(uint16_t));
  }
}

int PlanesOf(int mode) { return mode == 7 || mode == 8 ? 7 : (mode == 10 ? 4 : 1); }
bool PairedRows(int mode) { return mode == 7 || mode == 8 || mode == 10; }
int BitsPerDot(int mode) { return mode == 8 || mode == 11 ? 1 : 2; }

// The limit plus one, times BitsPerDot, makes 32 bits for modes 7 (16 x 2) and 8 (32 x 1), and 8
// bits for mode 11 (8 x 1) and the default (4 x 2).
int32_t BitOffsetLimit(int mode) {
  switch (mode) {
    case 7:
      return 15;  // the word-building kernels take offsets within a word
    case 8:
      return 31;
    case 11:
      return 7;
    default:
      return 3;
  }
}

namespace {

// Maps a sine of -1, 0 and 1 to 0, 128 and 255, so the cast cannot wrap.
uint8_t Wave(double v) { return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::sin(v))); }

}  // namespace

Page MakeTestPage(int mode, const ProfileRow& r, int width, int height) {
  Page page;
  page.width = width;
  page.height = height;
  const bool multi = mode == 7 || mode == 8 || mode == 10;
  page.bytesPerDot = multi ? 4 : (mode == 3 && r.vRes == 2 * r.hRes ? 2 : 1);
  page.attributes.assign(static_cast<size_t>(width) * 2, 0x55);
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * page.bytesPerDot);
    for (int x = 0; x < width; ++x) {
      // A horizontal ramp, a vertical ramp and slow waves, with white at
      // the left edge and a band of solid ink at the right.
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      uint8_t* p = &row[static_cast<size_t>(x) * page.bytesPerDot];
      if (multi) {
        p[0] = static_cast<uint8_t>(255 - 255 * u);
        p[1] = Wave(6.0 * u + 3.0 * v);
        p[2] = static_cast<uint8_t>(255 - 200 * v);
        p[3] = mode == 10 ? 0 : (u < 0.1 ? 255 : Wave(9.0 * v + 2.0 * u));
        // Runs last so that it overrides all four bytes, including the fourth byte that mode 10
        // otherwise holds at 0. White is 255 here but 0 in the single-value branch.
        if (u < 0.05) p[0] = p[1] = p[2] = p[3] = 255;
      } else {
        // At a width of 100, x = 4 gives 0, x = 50 gives 127 and x = 96 gives 255.
        const uint8_t level = u < 0.05 ? 0 : (u > 0.95 ? 255 : static_cast<uint8_t>(255 * u));
        for (int k = 0; k < page.bytesPerDot; ++k) p[k] = level;
      }
    }
    page.rows.push_back(std::move(row));
  }
  return page;
}

// The instance is handed over only after the last step succeeds; each failed resource step deletes
// it first, so s.instance is null whenever rc reports an error.
HalftoneSetup SetUpHalftone(ResourceStore& store, const ProfileRow& row, int mode, const CmLut* lut,
                            int width) {
  HalftoneSetup s;
  const HalftoneParams params = ParamsFor(row, mode, width);
  const HalftoneLuts luts{lut, nullptr};
  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  s.rc = HalftoneNew(&params, &luts, 0, &next, &instance);
  if (s.rc != RC_OK) {
    s.failedCall = "HalftoneNew";
    return s;
  }
  for (int guard = 0; next != -1 && guard < 16; ++guard) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    if (bytes == nullptr) {
      s.rc = RC_BAD_RESOURCE;
      s.failedCall = "missing resource";
      s.failedResource = next;
      s.missing = true;
      HalftoneDelete(instance);
      return s;
    }
    const int32_t asked = next;
    s.rc =
        HalftoneSetResourceEx(instance, bytes->data(), static_cast<uint32_t>(bytes->size()), &next);
    if (s.rc != RC_OK) {
      s.failedCall = "HalftoneSetResource";
      s.failedResource = asked;
      HalftoneDelete(instance);
      return s;
    }
  }
  s.instance = instance;
  return s;
}

// The page must have been made for the same mode, since its bytes per dot are not checked against
// the row.
HalftoneResult RunHalftone(ResourceStore& store, const ProfileRow& row, int mode, const CmLut* lut,
                           const Page& page) {
  HalftoneResult r;
  const HalftoneSetup setup = SetUpHalftone(store, row, mode, lut, page.width);
  if (setup.rc != RC_OK) {
    r.rc = setup.rc;
    r.failedCall = setup.failedCall;
    r.failedResource = setup.failedResource;
    return r;
  }
  HalftoneInstance* instance = setup.instance;
  r.planes = PlanesOf(mode);
  // Whole bytes for the dots plus four spare: 100 dots at 2 bits take 25 + 4 = 29 bytes.
  r.planeStride = (page.width * row.bits + 7) / 8 + 4;
  r.output.assign(page.height, std::vector<uint8_t>(static_cast<size_t>(r.planes) * r.planeStride));
  const int perCall = PairedRows(mode) ? 2 : 4;
  for (int y = 0; y < page.height && r.rc == RC_OK; y += perCall) {
    // The last band may be short: 5 rows in bands of 4 leave 1, and the unused row pointers stay
    // null.
    const int rows = std::min(perCall, page.height - y);
    const uint8_t* inputs[4] = {};
    uint8_t* outputs[4] = {};
    if (PairedRows(mode)) {
      inputs[0] = page.rows[y].data();
      inputs[1] = rows > 1 ? page.rows[y + 1].data() : nullptr;
      // Both rows of a pair share the page's single attribute row.
      inputs[2] = page.attributes.data();
      inputs[3] = page.attributes.data();
      outputs[0] = r.output[y].data();
      outputs[1] = rows > 1 ? r.output[y + 1].data() : nullptr;
    } else {
      for (int i = 0; i < rows; ++i) {
        inputs[i] = page.rows[y + i].data();
        outputs[i] = r.output[y + i].data();
      }
    }
    r.rc = Halftone(instance, inputs, outputs, r.planeStride, 0, page.width, 0, rows, y, 0, 0);
    if (r.rc != RC_OK) r.failedCall = "Halftone";
  }
  const int32_t deleted = HalftoneDelete(instance);
  // The instance is deleted even after a failed band, but a deletion error is reported only if
  // nothing failed earlier, so the first cause is kept.
  if (r.rc == RC_OK && deleted != RC_OK) {
    r.rc = deleted;
    r.failedCall = "HalftoneDelete";
  }
  return r;
}

// Returns string literals, so the result is never null and need not be freed; a code not listed
// gets the default text.
const char* ResultName(int32_t rc) {
  switch (rc) {
    case RC_OK:
      return "RC_OK";
    case RC_ALLOC_FAILED:
      return "RC_ALLOC_FAILED";
    case RC_LOCK_FAILED:
      return "RC_LOCK_FAILED";
    case RC_UNLOCK_FAILED:
      return "RC_UNLOCK_FAILED";
    case RC_FREE_FAILED:
      return "RC_FREE_FAILED";
    case RC_UNSUPPORTED:
      return "RC_UNSUPPORTED";
    case RC_BAD_ARG1:
      return "RC_BAD_ARG1";
    case RC_BAD_ARG2:
      return "RC_BAD_ARG2";
    case RC_BAD_ARG3:
      return "RC_BAD_ARG3";
    case RC_OUT_OF_RANGE:
      return "RC_OUT_OF_RANGE";
    case RC_BAD_ROW_COUNT:
      return "RC_BAD_ROW_COUNT";
    case RC_BAD_BIT_DEPTH:
      return "RC_BAD_BIT_DEPTH";
    case RC_RESERVED_ARG:
      return "RC_RESERVED_ARG";
    case RC_BAD_RESOURCE:
      return "RC_BAD_RESOURCE";
    case RC_BAD_DOT_SPLIT:
      return "RC_BAD_DOT_SPLIT";
    default:
      return "unknown result code";
  }
}

}  // namespace pzn::scenario
