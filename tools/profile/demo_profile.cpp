/*
 * Turns a JSON profile description into a map of numbered binary resources plus a manifest, and
 * writes both to a directory. BuildProfile first makes the tables of each engine, numbered from
 * that engine's block, then expands the row descriptions into index rows with matching manifest
 * rows, and ends with the index table and the ink-control data. Index rows refer to tables by
 * number, so both passes must add the same offsets to the same block. WriteProfile takes the
 * finished result, deletes stale numbered files and derives the plain-text row list from the
 * manifest.
 */
#include "profile/demo_profile.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "profile/blue_noise.h"
#include "profile/colour_table.h"
#include "profile/halftone_resources.h"
#include "profile/index_table.h"
#include "profile/ink_control_resources.h"
#include "profile/ink_model.h"

namespace pzn::profile {
namespace {

using nlohmann::json;

// Offsets of a profile's resources inside its block of 1000 numbers.
constexpr int kColourTable = 1;
constexpr int kIdList = 100;
constexpr int kFirstData = 101;
constexpr int kMatrixBase = 110;  // + list entry 1 ... 4
constexpr int kSplitTable = 150;
constexpr int kOptionalTable = 200;
constexpr int kGamma = 201;
constexpr int kCurves = 950;
// This number and kReferenceNumber are used as they stand, with no engine block added: the profile
// holds one of each, while the curves at kCurves are stored once per engine.
constexpr int kChannelMapNumber = 980;
constexpr int kReferenceNumber = 990;

// What a row needs to know of its engine beyond the description. Rows of 2 bits take modes2 and
// other rows modes1; BuildProfile refuses a row when the text so chosen is empty.
struct EngineInfo {
  const char* name;
  int method;       // for two-bit rows; one-bit rows of the photo engine use 4 too
  int inputFormat;  // 3: four bytes per pixel, 1: three, 0: one
  const char* modes2;
  const char* modes1;
};

const EngineInfo kEngines[] = {
    {"photo", 4, 3, "7", "8"},
    {"cmyk", 5, 3, "10", ""},
    {"gray2", 0, 0, "3,6", ""},
    {"gray1", 0, 0, "", "11"},
};

// The reference points into the static table, so callers may keep it. BuildProfile also calls this
// just for the exception, to reject an unknown engine name before building anything for it.
const EngineInfo& Engine(const std::string& name) {
  for (const EngineInfo& e : kEngines) {
    if (name == e.name) return e;
  }
  throw std::invalid_argument("unknown engine \"" + name + "\"");
}

// Zero-based position of a name. The search runs from the back, so a name listed twice yields its
// last position; testing i before the decrement lets the unsigned index stop at 0 without
// wrapping.
int Position(const std::vector<std::string>& list, const std::string& name, const char* what) {
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == name) return static_cast<int>(i);
  }
  throw std::invalid_argument(std::string("\"") + name + "\" is not in list " + what);
}

// The separation model of an ink set from the profile's ink colours and
// its separation block.
SeparationModel ModelFor(const json& d, InkSet set) {
  // The order of these names becomes the order of model.inks. Black stands at index 5 here and at
  // index 3 in the four-ink list, matching the channels from which the grids take their black
  // curves.
  static const char* const kSevenInks[] = {"cyan",   "light cyan", "magenta",    "light magenta",
                                           "yellow", "black",      "light black"};
  static const char* const kFourInks[] = {"cyan", "magenta", "yellow", "black"};
  SeparationModel model;
  model.set = set;
  const json& colours = d.at("ink_colours");
  if (set == InkSet::kSevenInk) {
    for (const char* ink : kSevenInks) model.inks.push_back(colours.at(ink).get<Rgb>());
  } else {
    for (const char* ink : kFourInks) model.inks.push_back(colours.at(ink).get<Rgb>());
  }
  const json& separation = d.at("separation");
  // The headroom is taken off before the percentage becomes a fraction, where 1.0 is one full ink:
  // a limit of 260 with a headroom of 20 gives 2.4.
  model.inkLimit = (separation.at("ink_limit_percent").get<double>() -
                    separation.at("ink_limit_headroom_percent").get<double>()) /
                   100.0;
  return model;
}

// Chooses the grid builder by the table's "grid" text, with 17 nodes per axis unless "nodes" says
// otherwise. The separating grids need a full ink model, the two black-only grids just the colour
// of black, and "ink-axis" also a list of measured {level, coverage} pairs.
ColourGrid MakeGrid(const json& d, const json& table) {
  const std::string kind = table.at("grid");
  const int nodes = table.value("nodes", 17);
  if (kind == "four-input-seven-ink") {
    return FourInputSevenInkGrid(nodes, ModelFor(d, InkSet::kSevenInk));
  }
  if (kind == "rgb-to-cmyk") return RgbToCmykGrid(nodes, ModelFor(d, InkSet::kFourInk));
  if (kind == "gray-diagonal") {
    return GrayDiagonalGrid(nodes, d.at("ink_colours").at("black").get<Rgb>());
  }
  if (kind == "ink-axis") {
    return InkAxisGrid(nodes, table.value("duty_at_0", 350),
                       d.at("ink_colours").at("black").get<Rgb>(),
                       table.at("coverage").get<std::vector<std::array<double, 2>>>());
  }
  throw std::invalid_argument("unknown grid \"" + kind + "\"");
}

// Ranks of a blue-noise matrix, scaled to what the engine reads: a 0 ...
// 255 dither in the low byte for most engines; ranks for the four-ink
// engine, which prints its third ink once per pair of rows, the union of
// both rows' dots, so its matrix is made for row pairs (the pair's height
// on paper from the resolutions of the matrix's list entry).
std::vector<uint16_t> MatrixCells(int size, bool pairedRows, int entry, uint32_t seed) {
  if (pairedRows) {
    // A pair's height on paper in dot widths: one where the rows are twice
    // as dense as the columns (entry 4), two at equal resolutions (entry
    // 1), four or more where the columns are the denser (entries 2 and 3).
    const double pairSpacing = entry == 4 ? 1.0 : (entry == 1 ? 2.0 : 4.0);
    const std::vector<uint32_t> rank = PairedRowRanks(size, size, seed, pairSpacing);
    // Ranks are kept unscaled but narrowed to 16 bits, which suffices for the largest matrix: 256
    // x 256 cells have ranks 0 to 65535.
    return std::vector<uint16_t>(rank.begin(), rank.end());
  }
  const std::vector<uint32_t> rank = VoidAndClusterRanks(size, size, seed);
  const uint32_t cells = static_cast<uint32_t>(rank.size());
  std::vector<uint16_t> out(rank.size());
  // Multiplying before dividing keeps the steps even. In a 64 x 64 matrix 16 successive ranks
  // share a value: ranks 0 to 15 give 0, rank 16 gives 1 and rank 4095 gives 255.
  for (size_t i = 0; i < rank.size(); ++i) out[i] = static_cast<uint16_t>(rank[i] * 256 / cells);
  return out;
}

// The resource-number list entry (1 ... 4) whose pattern matrix an engine
// picks for a resolution pair.
int MatrixEntry(int hRes, int vRes) {
  // The order of the tests matters. 720 x 1440 gives 4; 1440 x 720 is named explicitly because its
  // 2:1 ratio would otherwise fall to entry 2, as 720 x 360 does; 2880 x 720 gives 3 by its ratio,
  // and 360 x 360 falls through to 1.
  if (vRes == 2 * hRes) return 4;
  if ((hRes == 1440 && vRes == 720) || hRes >= 4 * vRes) return 3;
  if (hRes > vRes) return 2;
  return 1;
}

std::set<int> MatrixEntriesUsed(const json& rows, const std::string& engine) {
  std::set<int> used;
  for (const json& r : rows) {
    if (r.at("engine") != engine) continue;
    for (const json& res : r.at("resolutions")) used.insert(MatrixEntry(res.at(0), res.at(1)));
  }
  if (used.empty()) throw std::invalid_argument("engine " + engine + " has no rows");
  return used;
}

// Builds one {small, medium, large} triple per entry from DotSizesForLevel, then scales it to the
// sample format. "bits" defaults to 8, and "scale_exponent" affects the amounts just for 16-bit
// samples.
Bytes SplitTableFor(const json& split) {
  const int entries = split.at("entries");
  const int bits = split.value("bits", 8);
  const int exponent = split.value("scale_exponent", 4);
  if (entries != 256 && entries != 512) throw std::invalid_argument("split entries 256 or 512");
  const std::string sizeNames = split.value("sizes", "small, medium and large");
  if (sizeNames != "small, medium and large" && sizeNames != "small and large") {
    throw std::invalid_argument("split sizes \"small, medium and large\" or \"small and large\"");
  }
  const DotSizes sizes =
      sizeNames == "small and large" ? DotSizes::kSmallAndLarge : DotSizes::kThree;
  std::vector<DotSplit> table;
  for (int e = 0; e < entries; ++e) {
    // A table of 512 entries holds each 8-bit level twice, so entries 2 and 3 both describe level
    // 1 and entry 511 describes level 255.
    const int level = entries == 512 ? e / 2 : e;
    const auto amounts = DotSizesForLevel(level, sizes);
    DotSplit d{};
    // An amount of 255 becomes 4080 with exponent 4 and 1020 with exponent 2; 8-bit samples keep
    // 255.
    for (int k = 0; k < 3; ++k) {
      // 16-bit samples are on the 0 ... 4080 scale divided by 2^(4 - s).
      d[k] = bits == 16 ? static_cast<uint16_t>((amounts[k] * 16) >> (4 - exponent)) : amounts[k];
    }
    table.push_back(d);
  }
  return DotSplitTable(table, bits, exponent);
}

}  // namespace

BuiltProfile BuildProfile(const json& d) {
  BuiltProfile out;
  json& manifest = out.manifest;
  manifest["printer"] = d.at("printer");
  manifest["inks"] = {"cyan",   "light cyan", "magenta",    "light magenta",
                      "yellow", "black",      "light black"};
  manifest["ink_colours"] = d.at("ink_colours");
  manifest["separation"] = d.at("separation");
  manifest["engines"] = json::object();
  manifest["resources"] = json::object();
  // Resources enter the profile through this lambda, so the map and the manifest's kinds stay in
  // step. Refusing a repeated number also catches blocks set too close: with blocks 1000 and 1100,
  // the first one's grid node list and the second one's colour table would both be 1101.
  auto add = [&](int number, Bytes bytes, const std::string& kind) {
    if (out.resources.count(number) != 0) {
      throw std::invalid_argument("resource " + std::to_string(number) + " defined twice");
    }
    out.resources[number] = std::move(bytes);
    manifest["resources"][std::to_string(number)] = kind;
  };

  const json& lists = d.at("lists");
  IndexTable index;
  index.title = d.at("printer").get<std::string>() + " profile index";
  index.listA = lists.at("A").get<std::vector<std::string>>();
  index.listB = lists.at("B").get<std::vector<std::string>>();
  // Added to a media name's position to form nameBIndex in the manifest: with a base of 10, the
  // third name of list B gets 12.
  index.listBBase = lists.value("B_base", 0);
  index.listC = lists.at("C").get<std::vector<std::string>>();
  index.defaultNameC = lists.at("default_C");
  // Looked up before any row is built, so a default that is missing from list C fails here; the
  // position is compared with the colour of single-ink rows later.
  const int defaultC = Position(index.listC, index.defaultNameC, "C");
  // Rows take their quality name from listA[1], so the list must reach that far.
  if (index.listA.size() < 2) throw std::invalid_argument("list A needs a position 1");

  // Runs on across engines, giving each matrix built its own seed. The JSON object yields its keys
  // in sorted order, so adding an engine or a newly used list entry changes the seeds, and thus
  // the dots, of the matrices after it.
  uint32_t seed = 1;
  for (const auto& [name, e] : d.at("engines").items()) {
    // Keys starting with "//" serve as notes in the description and describe no engine. The curve
    // loop near the end has to skip them in the same way.
    if (name.rfind("//", 0) == 0) continue;
    Engine(name);
    const int base = e.at("block");
    const auto inks = e.at("inks").get<std::vector<std::string>>();
    for (const std::string& ink : inks) {
      if (!manifest["ink_colours"].contains(ink)) {
        throw std::invalid_argument("ink \"" + ink + "\" of " + name + " has no colour");
      }
    }
    manifest["engines"][name] = {{"block", base}, {"inks", inks}};
    const json& table = e.at("table");
    ColourGrid grid = MakeGrid(d, table);
    const bool chunked = table.at("format") == "chunked";
    if (chunked) {
      // The block error-diffusion engines lay these curves over the
      // resampled nodes whose first input is 0 and whose other three
      // inputs equal the entry level, so they carry the separations of
      // exactly those inputs.
      const GrayCurves curves =
          table.value("gray_curves", false) ? FourInputEdgeCurves(grid) : GrayCurves{};
      // The curves are handed over by pointer, null when "gray_curves" is off, so the empty
      // GrayCurves made in that case is not passed on. When on, the grid must have four inputs,
      // since FourInputEdgeCurves reads it along (0, x, x, x).
      add(base + kColourTable,
          ChunkedTable(grid, table.value("gray_curves", false) ? &curves : nullptr),
          "colour table (chunked)");
    } else {
      // Both numbers in the auxiliary header name the same split table, just as the index rows use
      // one table for halftoneFinal and halftoneFinalFormat0.
      const Bytes aux = table.value("aux_block", false)
                            ? AuxBlock(static_cast<int16_t>(base + kSplitTable),
                                       static_cast<int16_t>(base + kSplitTable))
                            : Bytes{};
      add(base + kColourTable, StandardTable(grid, aux), "colour table (standard)");
    }
    // Position 0 of the list is the grid node list; the loop below appends the matrices, so that
    // position k is list entry k for 1 to 4, the value MatrixEntry returns.
    std::vector<int16_t> ids = {static_cast<int16_t>(base + kFirstData)};
    const auto sizes = e.at("matrix_sizes").get<std::vector<int>>();
    if (sizes.size() != 4)
      throw std::invalid_argument("four matrix sizes, for list entries 1 to 4");
    const std::set<int> used = MatrixEntriesUsed(d.at("rows"), name);
    for (int k = 0; k < 4; ++k) {
      const int entry = k + 1;
      // An entry no row of the engine picks names the first entry's matrix,
      // so that the profile holds no resource nothing reads.
      const int matrix = used.count(entry) != 0 ? entry : *used.begin();
      // The list keeps four matrix numbers even when fewer are built. If the rows use entries 1
      // and 3, the numbers are base + 111, 111, 113 and 111, and the skip below leaves just 111
      // and 113 to be generated.
      ids.push_back(static_cast<int16_t>(base + kMatrixBase + matrix));
      if (matrix != entry) continue;
      add(base + kMatrixBase + entry,
          PatternMatrix(sizes[k], sizes[k], MatrixCells(sizes[k], name == "cmyk", entry, seed++)),
          "pattern matrix");
    }
    add(base + kIdList, ResourceIdList(ids), "resource-number list");
    // Thirty-two even levels from 0 to 255 stand unless the engine lists its own.
    std::vector<uint8_t> gridNodes = EvenNodes(32);
    if (e.contains("grid_nodes")) gridNodes = e.at("grid_nodes").get<std::vector<uint8_t>>();
    add(base + kFirstData, GridNodeList(gridNodes), "grid node list");
    if (e.contains("split"))
      add(base + kSplitTable, SplitTableFor(e.at("split")), "dot-split table");
    if (e.value("optional_table", false)) {
      // This table has its own 9-node four-ink grid, whatever grid the engine's main table uses,
      // so cyan, magenta, yellow and black must have colours even for a black-only engine.
      add(base + kOptionalTable, OptionalTable(RgbToCmykGrid(9, ModelFor(d, InkSet::kFourInk))),
          "optional table");
    }
    if (e.value("gamma", false)) add(base + kGamma, GammaResource(), "gamma resource");
  }

  // Each description row is a compact product: two media, three colours and four resolutions
  // expand to 24 index rows. The manifest receives its entries in the same order as index.rows.
  manifest["rows"] = json::array();
  for (const json& r : d.at("rows")) {
    const std::string engineName = r.at("engine");
    const EngineInfo& engine = Engine(engineName);
    const json& e = d.at("engines").at(engineName);
    const int base = e.at("block");
    const int bits = r.at("bits");
    // Any bit count other than 2 selects modes1, so asking "gray2" for 1 bit or "gray1" for 2 bits
    // ends in the exception below.
    const std::string modes = bits == 2 ? engine.modes2 : engine.modes1;
    if (modes.empty())
      throw std::invalid_argument(engineName + " has no " + std::to_string(bits) + "-bit mode");
    for (const std::string media : r.at("media")) {
      for (const std::string colour : r.at("colour")) {
        for (const json& res : r.at("resolutions")) {
          IndexRow row;
          row.profileId = base + kColourTable;
          // The flags tested here are the ones that decided whether the engine loop added the
          // resource; -1 marks an absent one, so no row names a number that was not built.
          row.optionalTable2 = e.value("optional_table", false) ? base + kOptionalTable : -1;
          row.gammaResource = e.value("gamma", false) ? base + kGamma : -1;
          // Stored without the block, unlike the other numbers in the row. The curves themselves
          // are added at block + kCurves for each engine, so the offset is the same for every row.
          row.inkTableOffset = kCurves;
          row.halftoneFinal = e.contains("split") ? base + kSplitTable : -1;
          row.halftoneFinalFormat0 = row.halftoneFinal;
          row.halftoneResource = base + kIdList;
          row.nameA = index.listA[1];
          row.nameB = media;
          row.hRes = res.at(0);
          row.vRes = res.at(1);
          row.nameC = colour;
          row.bits = bits;
          index.rows.push_back(row);

          const int colourPos = Position(index.listC, colour, "C");
          // Input format 0 carries one byte per pixel, and such rows are accepted just with the
          // default name of list C.
          if (engine.inputFormat == 0 && colourPos != defaultC) {
            throw std::invalid_argument("single-ink rows use the default colour setting");
          }
          json m;
          m["engine"] = engineName;
          m["modes"] = modes;
          m["media"] = media;
          m["colour"] = colour;
          m["quality"] = row.nameA;
          m["hRes"] = row.hRes;
          m["vRes"] = row.vRes;
          m["bits"] = bits;
          m["profileId"] = row.profileId;
          m["params"] = {{"paramKind", 1},
                         {"inputFormat", engine.inputFormat},
                         {"method", engine.method},
                         {"outputBits", bits}};
          // nameCIndex 2 would select position 4; a value whose low 16 bits
          // are 2 selects position 2.
          m["settings"] = {{"rowKey", row.key},
                           {"nameBIndex", Position(index.listB, media, "B") + index.listBBase},
                           {"nameCIndex", colourPos == 2 ? 0x10002 : colourPos}};
          manifest["rows"].push_back(m);
        }
      }
    }
  }
  // Has to follow the row loop, because the text is made from index.rows. Number 0 belongs to no
  // engine's offsets.
  add(
      0,
      [&] {
        Bytes b;
        PutText(b, IndexTableText(index));
        return b;
      }(),
      "profile index table");

  const json& ic = d.at("ink_control");
  ChannelMapRecord map;
  map.key = ic.at("key");
  map.channels = ic.at("channel_map").get<std::vector<int>>();
  add(kChannelMapNumber, ChannelMap({map}), "ink channel map");
  InkControlText text;
  // The channel map sets the ink count, so the map record, the reference text and the manifest
  // agree on it.
  text.inkCount = static_cast<int>(map.channels.size());
  text.idRows = ic.at("reference_ids").get<std::vector<std::vector<int>>>();
  text.idStep = ic.at("id_step");
  text.lowestValue = ic.at("lowest_value");
  text.rankLowerLimit = ic.at("rank_lower_limit");
  text.rankUpperLimit = ic.at("rank_upper_limit");
  text.noCorrectionRange = ic.at("no_correction_range");
  for (const json& m : ic.at("modes")) {
    ModeEntry entry;
    // Both resolutions are read as strings, so the description must quote them: "720" for one
    // value or "*" as the wildcard.
    entry.hRes = m.at("h_res");
    entry.vRes = m.at("v_res");
    entry.dual = m.at("mode") == "dual";
    // Each target is a two-element array of operation and row, such as ["a", 2].
    for (const json& t : m.at("targets")) entry.targets.emplace_back(t.at(0), t.at(1));
    text.modes.push_back(entry);
  }
  add(kReferenceNumber, InkControlData(text), "ink reference numbers (ic_data)");
  const json& curves = ic.at("curves");
  // Built once and stored under each engine's block. The lambda takes its bytes by value and moves
  // from that copy, so curveBytes stays intact for the next engine.
  const Bytes curveBytes =
      CorrectionCurves(curves.at("count"), curves.at("identity"), curves.at("step"));
  for (const auto& [name, e] : d.at("engines").items()) {
    if (name.rfind("//", 0) == 0) continue;
    add(e.at("block").get<int>() + kCurves, curveBytes, "ink correction curves");
  }
  manifest["ink_control"] = {{"key", map.key}, {"inks", text.inkCount}};
  return out;
}

// The directory may hold an earlier build: files with the same numbers are overwritten, and stale
// ones go first. Just names made wholly of digits with the extension .res are candidates for
// removal, so other files there are left alone.
void WriteProfile(const BuiltProfile& profile, const std::string& directory) {
  std::filesystem::create_directories(directory);
  // Numbered resources of an earlier build that this profile no longer has.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".res" || stem.empty() ||
        stem.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    if (profile.resources.count(std::stoi(stem)) == 0) std::filesystem::remove(entry.path());
  }
  for (const auto& [number, bytes] : profile.resources) {
    const std::string path = directory + "/" + std::to_string(number) + ".res";
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too, since a failed open also leaves the
    // stream in a failed state.
    if (!f) throw std::runtime_error("cannot write " + path);
  }
  // The rows once more as plain text, for programs without a JSON reader:
  // engine modes hRes vRes bits paramKind inputFormat method rowKey
  // nameBIndex nameCIndex profileId media colour
  std::ofstream rows(directory + "/profile.rows.txt");
  for (const auto& r : profile.manifest.at("rows")) {
    const auto& p = r.at("params");
    const auto& s = r.at("settings");
    // Text fields are extracted as std::string because streaming a JSON string would print its
    // quotes; numbers can be streamed directly. Several modes stay one field, as they are joined
    // by a comma, as in "3,6".
    rows << r.at("engine").get<std::string>() << ' ' << r.at("modes").get<std::string>() << ' '
         << r.at("hRes") << ' ' << r.at("vRes") << ' ' << r.at("bits") << ' ' << p.at("paramKind")
         << ' ' << p.at("inputFormat") << ' ' << p.at("method") << ' ' << s.at("rowKey") << ' '
         << s.at("nameBIndex") << ' ' << s.at("nameCIndex") << ' ' << r.at("profileId") << ' '
         << r.at("media").get<std::string>() << ' ' << r.at("colour").get<std::string>() << "\n";
  }
  if (!rows) throw std::runtime_error("cannot write " + directory + "/profile.rows.txt");
  // Written last: an error in a resource or in the row list throws before the manifest is touched.
  std::ofstream m(directory + "/profile.manifest.json");
  m << profile.manifest.dump(2) << "\n";
  if (!m) throw std::runtime_error("cannot write " + directory + "/profile.manifest.json");
}

}  // namespace pzn::profile
