// Runs whole jobs through the public interface on a built profile: the
// colour-conversion sequence for a profile row, then a halftone instance and
// a page of bands on a generated image. Shared by the conformance program,
// the thread test and the benchmarks; standard C++ only, so that it builds
// for every target of the library.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "T_pzn73q.h"

namespace pzn::scenario {

// One row of a built profile (profile.rows.txt).
struct ProfileRow {
  std::string engine;
  std::string modes;  // e.g. "7", "3,6"
  int hRes = 0;
  int vRes = 0;
  int bits = 0;
  int paramKind = 1;
  int inputFormat = 0;
  int method = 0;
  int rowKey = 0;
  int nameBIndex = 0;
  int nameCIndex = 0;
  int profileId = 0;
  std::string media;
  std::string colour;
};

std::vector<ProfileRow> ReadRows(const std::string& profileDir);

// The largest resource file the tools read: 64 MiB, far above the tables a
// profile holds (a 33^4 grid of 8 channels is under 10 MiB), so that a
// device or a runaway file is refused instead of read without end.
constexpr size_t kLargestResource = size_t{64} << 20;

struct ResourceFile {
  bool opened = false;
  bool tooLarge = false;  // more than kLargestResource bytes; bytes left empty
  std::vector<uint8_t> bytes;
};

// Reads at most kLargestResource bytes, and one more to learn that a file
// is larger.
ResourceFile ReadResourceFile(const std::string& path);

// Resources of a directory, read on first use.
class ResourceStore {
 public:
  explicit ResourceStore(std::string directory) : directory_(std::move(directory)) {}
  // Null when the file is missing, too large, or the check refused it.
  const std::vector<uint8_t>* Get(int number);
  const std::string& directory() const { return directory_; }

  // Runs on every resource as it is first read; a non-empty answer refuses
  // the resource and is kept as the reason.
  using Check = std::function<std::string(int number, const std::vector<uint8_t>& bytes)>;
  void SetCheck(Check check) { check_ = std::move(check); }
  // Why the check refused a resource; null when it did not.
  const std::string* Refusal(int number) const;

 private:
  std::string directory_;
  std::map<int, std::vector<uint8_t>> cache_;
  Check check_;
  std::map<int, std::string> refusals_;
};

// 64-bit FNV-1a.
class Digest {
 public:
  void Add(const void* data, size_t size);
  void AddInt(int64_t v) { Add(&v, sizeof v); }
  uint64_t value() const { return hash_; }
  std::string Hex() const;

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

// What a caller may add to the colour-conversion settings.
struct CmOptions {
  std::vector<uint8_t> inkIds;  // identification records (key 512), empty for none
  int32_t outputScale = 1024;   // key 768
};

struct CmResult {
  int32_t rc = RC_OK;
  int32_t failedResource = -1;  // the number whose step failed, or was missing
  bool missing = false;         // the resource file was not found
  CmInstance* instance = nullptr;
};

HalftoneParams ParamsFor(const ProfileRow& row, int mode, int rowWidth);
CmSettings SettingsFor(const ProfileRow& row);

// Runs the sequence to its end; the caller deletes result.instance.
CmResult RunColourConversion(ResourceStore& store, const ProfileRow& row, int mode,
                             const CmOptions& options);

// Adds every field of a finished table that does not depend on addresses.
void DigestLut(Digest& digest, const CmLut& lut);

// A generated test page in the input format of a mode.
struct Page {
  int width = 0;
  int height = 0;
  int bytesPerDot = 0;  // per input row
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> attributes;  // one row, 0x55 everywhere
};
// Mode 3 at 2 x hRes = vRes reads two values per dot; the others one.
Page MakeTestPage(int mode, const ProfileRow& row, int width, int height);

struct HalftoneResult {
  int32_t rc = RC_OK;
  std::string failedCall;
  int32_t failedResource = -1;
  int planes = 0;
  int planeStride = 0;
  // One output row per page row, planes x planeStride bytes each.
  std::vector<std::vector<uint8_t>> output;
};

struct HalftoneSetup {
  int32_t rc = RC_OK;
  std::string failedCall;
  int32_t failedResource = -1;
  bool missing = false;  // the resource file was not found
  HalftoneInstance* instance = nullptr;
};

// Creates a halftone instance for rows of width dots from lut and runs its
// resource sequence. On failure nothing is left to delete; on success the
// caller deletes result.instance.
HalftoneSetup SetUpHalftone(ResourceStore& store, const ProfileRow& row, int mode, const CmLut* lut,
                            int width);

// Output planes of a mode, and whether its band calls take pairs of rows
// (with pixel and attribute rows) rather than up to four pixel rows.
int PlanesOf(int mode);
bool PairedRows(int mode);
// Bits each dot takes in an output plane, and the largest bitOffset a band
// call of the mode accepts.
int BitsPerDot(int mode);
int32_t BitOffsetLimit(int mode);

// Creates a halftone instance from lut, runs its resource sequence and
// halftones the whole page.
HalftoneResult RunHalftone(ResourceStore& store, const ProfileRow& row, int mode, const CmLut* lut,
                           const Page& page);

// Modes a row serves.
std::vector<int> ModesOf(const ProfileRow& row);

const char* ResultName(int32_t rc);

}  // namespace pzn::scenario
