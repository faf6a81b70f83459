// Writes the seed corpora of the fuzz targets: the demo profile's real
// sequences (the resources in the order the library asks for them), the
// test builders' small colour tables and, for the band targets, a few bands
// on each instance they can choose.
//
//   make_seeds PROFILE_DIR OUTPUT_DIR
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cm/cm_fixtures.h"
#include "fuzz_format.h"
#include "scenario/scenario.h"

namespace {

namespace fs = std::filesystem;
using pzn::fuzz::BandRecipe;
using pzn::fuzz::Bytes;
using pzn::fuzz::FuzzWriter;
using pzn::scenario::ProfileRow;
using pzn::scenario::ResourceStore;

constexpr uint16_t kSeedRowWidth = 96;
// The band targets' own row width.
constexpr uint16_t kBandTargetRowWidth = 160;

void WriteSeed(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes SeedInkRecords() { return {'C', 'W', ':', 7, 56, 44, 50, 61, 50, 47, 50, 0xFE, 0xFF}; }

void PutCmHead(FuzzWriter& out, const CmSettings& settings, const HalftoneParams& params,
               const Bytes& inkRecords) {
  const auto* s = reinterpret_cast<const uint8_t*>(&settings);
  out.PutBytes(Bytes(s, s + pzn::fuzz::kSettingsBytes));
  out.Put(params);
  out.Put(static_cast<uint8_t>(inkRecords.size()));
  out.PutBytes(inkRecords);
  out.Put(static_cast<uint8_t>(0));
  out.Put(static_cast<int32_t>(1024));
}

// Runs a colour-conversion sequence on the store and appends every resource
// it asked for; returns the finished instance or null.
CmInstance* RecordCmSequence(ResourceStore& store, const ProfileRow& row, int mode,
                             const Bytes& inkRecords, FuzzWriter& out) {
  CmSettings settings = pzn::scenario::SettingsFor(row);
  const HalftoneParams params = pzn::scenario::ParamsFor(row, mode, 0);
  PutCmHead(out, settings, params, inkRecords);
  alignas(OptionList) uint8_t listBytes[sizeof(OptionList) + sizeof(OptionPair)] = {};
  auto* list = reinterpret_cast<OptionList*>(listBytes);
  if (!inkRecords.empty()) list->pairs[list->count++] = OptionPair{512, inkRecords.data()};
  settings.options = list->count > 0 ? list : nullptr;
  CmInstance* instance = nullptr;
  int32_t next = 0;
  if (CmNew(&settings, &params, 0, &next, &instance) != RC_OK) return nullptr;
  while (next != -1) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    if (bytes == nullptr || CmSetResourceEx(instance, bytes->data(),
                                            static_cast<uint32_t>(bytes->size()), &next) != RC_OK) {
      CmDelete(instance);
      return nullptr;
    }
    out.PutResource(*bytes);
  }
  return instance;
}

void WriteCmSeeds(ResourceStore& store, const std::vector<ProfileRow>& rows, const fs::path& dir) {
  std::set<std::string> seen;
  for (const ProfileRow& row : rows) {
    const int mode = pzn::scenario::ModesOf(row).front();
    const std::string name = row.engine + "_" + std::to_string(row.hRes) + "x" +
                             std::to_string(row.vRes) + "_" + row.colour;
    if (!seen.insert(name).second) continue;
    for (const bool withInks : {false, true}) {
      if (withInks && row.engine != "photo") continue;
      FuzzWriter out;
      CmInstance* instance =
          RecordCmSequence(store, row, mode, withInks ? SeedInkRecords() : Bytes{}, out);
      if (instance == nullptr) continue;
      CmDelete(instance);
      WriteSeed(dir, name + (withInks ? "_inks" : ""), out.bytes());
    }
  }
  // The test builders' index table with a standard and a chunked table.
  pzn::testing::SimpleLutRecipe standard;
  pzn::testing::SimpleLutRecipe chunked;
  chunked.colourTable = pzn::testing::ChunkedResource(
      {pzn::testing::ClutChunk({}), pzn::testing::DutyChunk(100, 100)});
  for (const auto& [name, recipe] :
       {std::pair{"builder_standard", &standard}, std::pair{"builder_chunked", &chunked}}) {
    FuzzWriter out;
    PutCmHead(out, recipe->settings, recipe->params, {});
    out.PutResource(pzn::testing::TextBytes(pzn::testing::IndexTableText(recipe->index)));
    out.PutResource(recipe->colourTable);
    WriteSeed(dir, name, out.bytes());
  }
}

// Calls f(row, table) for every row of the mode whose colour conversion
// finishes, in the order the halftone targets number their tables.
template <typename F>
void ForEachTable(ResourceStore& store, const std::vector<ProfileRow>& rows, int mode, F f) {
  for (const ProfileRow& row : rows) {
    const std::vector<int> modes = pzn::scenario::ModesOf(row);
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) continue;
    FuzzWriter ignored;
    CmInstance* cm = RecordCmSequence(store, row, mode, {}, ignored);
    if (cm == nullptr) continue;
    f(row, cm);
    CmDelete(cm);
  }
}

void WriteHalftoneSeed(ResourceStore& store, const ProfileRow& row, int mode, CmInstance* cm,
                       uint8_t choice, const fs::path& dir) {
  FuzzWriter out;
  out.Put(choice);
  out.Put(static_cast<uint8_t>(0));
  out.Put(kSeedRowWidth);
  out.Put(static_cast<uint8_t>(1));
  out.Put(static_cast<uint8_t>(0));
  const HalftoneParams params = pzn::scenario::ParamsFor(row, mode, kSeedRowWidth);
  const HalftoneLuts luts{CmGetLut(cm), nullptr};
  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  std::vector<Bytes> resources;
  if (HalftoneNew(&params, &luts, 0, &next, &instance) == RC_OK) {
    while (next != -1) {
      const std::vector<uint8_t>* bytes = store.Get(next);
      if (bytes == nullptr ||
          HalftoneSetResourceEx(instance, bytes->data(), static_cast<uint32_t>(bytes->size()),
                                &next) != RC_OK) {
        break;
      }
      resources.push_back(*bytes);
    }
    HalftoneDelete(instance);
  }
  out.Put(static_cast<uint8_t>(resources.size()));
  for (const Bytes& resource : resources) out.PutResource(resource);
  // A whole row pair, an odd band with an offset and a single row.
  pzn::fuzz::PutBand(out, BandRecipe{0, kSeedRowWidth, 0, 2, 0, 2});
  pzn::fuzz::PutBand(out, BandRecipe{3, 40, 1, 2, 0, 2});
  pzn::fuzz::PutBand(out, BandRecipe{0, 64, 0, 1, 1, 1});
  for (int i = 0; i < 256; ++i) out.Put(static_cast<uint8_t>(i * 97));
  WriteSeed(dir,
            row.engine + "_" + std::to_string(row.hRes) + "x" + std::to_string(row.vRes) + "_" +
                std::to_string(choice),
            out.bytes());
}

void WriteHalftoneSeeds(ResourceStore& store, const std::vector<ProfileRow>& rows, int mode,
                        const fs::path& dir) {
  int tableIndex = 0;
  ForEachTable(store, rows, mode, [&](const ProfileRow& row, CmInstance* cm) {
    WriteHalftoneSeed(store, row, mode, cm, static_cast<uint8_t>(tableIndex++), dir);
  });
}

// One seed per instance a band target can choose: a table for each
// resolution pair of the mode, times the target's parameter variants.
void WriteBandSeeds(ResourceStore& store, const std::vector<ProfileRow>& rows, int mode,
                    const fs::path& dir) {
  constexpr int kVariants = 8;
  std::set<std::pair<int, int>> pairs;
  ForEachTable(store, rows, mode, [&](const ProfileRow& row, CmInstance*) {
    pairs.insert({row.hRes, row.vRes});
  });
  const int choices = static_cast<int>(pairs.size()) * kVariants;
  for (int choice = 0; choice < choices && choice < 256; ++choice) {
    FuzzWriter out;
    out.Put(static_cast<uint8_t>(choice));
    // A whole row pair, an odd band with an offset, a single row and a band
    // that ends at the band limit.
    pzn::fuzz::PutBand(out, BandRecipe{0, kBandTargetRowWidth, 0, 2, 0, 2});
    pzn::fuzz::PutBand(out, BandRecipe{3, 41, 1, 2, 0, 2});
    pzn::fuzz::PutBand(out, BandRecipe{0, 64, 0, 1, 1, 1});
    pzn::fuzz::PutBand(out, BandRecipe{kBandTargetRowWidth - 12, 13, 0, 2, 0, 2});
    for (int i = 0; i < 256; ++i) out.Put(static_cast<uint8_t>(i * 97 + choice));
    WriteSeed(dir, "instance_" + std::to_string(choice), out.bytes());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds PROFILE_DIR OUTPUT_DIR\n");
    return 2;
  }
  const std::vector<ProfileRow> rows = pzn::scenario::ReadRows(argv[1]);
  if (rows.empty()) {
    std::fprintf(stderr, "make_seeds: no profile rows in %s\n", argv[1]);
    return 2;
  }
  ResourceStore store(argv[1]);
  const fs::path out = argv[2];
  WriteCmSeeds(store, rows, out / "cm_sequence");
  for (int mode : {3, 6, 7, 8, 10, 11}) {
    WriteHalftoneSeeds(store, rows, mode, out / ("halftone_mode" + std::to_string(mode)));
  }
  for (int mode : {7, 8, 10}) {
    WriteBandSeeds(store, rows, mode, out / ("bands_mode" + std::to_string(mode)));
  }
  return 0;
}
