/*
 * Damages each resource file in a copy of the demo profile, once by cutting it short and once by
 * altering it, and requires both the inspect and the print command to fail with a one-line error
 * that names it. The manifest drives the loop: its resource names give the files, and its engines
 * and rows let JobReading find print options that make the tool read that very resource. The
 * original bytes go back before the next resource, so one file at a time is damaged.
 */
#include <optional>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

// InkIdsFor takes these in order and wraps round: an engine with eight inks would get 60 again for
// its eighth.
const std::vector<int> kInkIds = {60, 40, 50, 61, 50, 47, 50};

// One identification number per ink of the engine.
std::string InkIdsFor(const nlohmann::json& engine) {
  std::string ids;
  for (size_t i = 0; i < engine["inks"].size(); ++i) {
    if (!ids.empty()) ids += ',';
    ids += std::to_string(kInkIds[i % kInkIds.size()]);
  }
  return ids;
}

// Whether a row resolution makes an engine pick list entry `entry` for its
// pattern matrix.
bool PicksMatrixEntry(int hRes, int vRes, int entry) {
  // Entries count from 1, and later tests override earlier ones. 720 x 720 gives 1, 720 x 360
  // gives 2, 1440 x 720 and 2880 x 720 give 3, and 360 x 720 gives 4.
  int picked = 1;
  if (hRes > vRes && hRes < 4 * vRes && !(hRes == 1440 && vRes == 720)) picked = 2;
  if ((hRes == 1440 && vRes == 720) || hRes >= 4 * vRes) picked = 3;
  if (vRes == 2 * hRes) picked = 4;
  return picked == entry;
}

std::string PrintEngine(const std::string& engine) {
  return engine.rfind("gray", 0) == 0 ? "gray" : engine;
}

// The print options of a job that reads resource `number`, if one does.
std::optional<std::vector<std::string>> JobReading(int number, const nlohmann::json& manifest) {
  // An empty option list still counts as a job: print run with its defaults reads this resource.
  // Only nullopt means that no job was found.
  if (number == 0) return std::vector<std::string>{};
  if (number == 980 || number == 990) {
    return std::vector<std::string>{"--ink-ids", InkIdsFor(manifest["engines"]["photo"])};
  }
  for (const auto& [engine, e] : manifest["engines"].items()) {
    const int block = e["block"];
    // Integer division drops the last three digits, so 4150 belongs to the engine whose block is
    // 4000, at offset 150.
    if (number / 1000 * 1000 != block) continue;
    const int offset = number - block;
    for (const auto& row : manifest["rows"]) {
      if (row["engine"] != engine) continue;
      const int hRes = row["hRes"];
      const int vRes = row["vRes"];
      std::vector<std::string> options = {
          "--engine",     PrintEngine(engine),
          "--bits",       std::to_string(row["bits"].get<int>()),
          "--resolution", std::to_string(hRes) + "x" + std::to_string(vRes)};
      // Offsets 111 to 114 stand for list entries 1 to 4. For offset 113 only a row that picks
      // entry 3 will do, such as 1440 x 720; other rows are passed over.
      if (offset >= 111 && offset <= 114 && !PicksMatrixEntry(hRes, vRes, offset - 110)) continue;
      // The drop-size table of the one-bit engine is read by dual-mode ink
      // control only, which the demo profile sets up for 1440 x 720.
      if (number == 4150 && !(hRes == 1440 && vRes == 720)) continue;
      if (offset == 950 || number == 4150) {
        options.push_back("--ink-ids");
        options.push_back(InkIdsFor(e));
      }
      return options;
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> Truncated(const std::vector<uint8_t>& bytes) {
  // Half the length, rounded down: 7 bytes become 3.
  return std::vector<uint8_t>(bytes.begin(),
                              bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

// Same length, no structure left. A curve resource is nothing but curves,
// so any content is valid there: a stray byte past its last curve is its
// corruption.
std::vector<uint8_t> Corrupted(const std::vector<uint8_t>& bytes, const std::string& kind) {
  if (kind == "ink correction curves") {
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    return longer;
  }
  // The length stays right, so only a check of the content can find the damage.
  return std::vector<uint8_t>(bytes.size(), 0xFE);
}

class DamagedResources : public ToolTest {};

TEST_F(DamagedResources, PrintAndInspectNameTheDamagedResource) {
  const nlohmann::json manifest = ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  image::WritePng(Path("chart.png").string(), image::MakeTestChart(80, 60).image);
  const fs::path profile = CopyOfDemoProfile("profile");
  int printed = 0;
  for (const auto& [name, kind] : manifest["resources"].items()) {
    const int number = std::stoi(name);
    const fs::path file = profile / (name + ".res");
    // Read before any damage, because both variants and the final restore start from these bytes.
    const std::vector<uint8_t> original = ReadBytes(file);
    for (const bool truncate : {true, false}) {
      SCOPED_TRACE(name + (truncate ? " truncated" : " corrupted"));
      WriteBytes(file, truncate ? Truncated(original) : Corrupted(original, kind));
      const ToolResult inspected = Run({"inspect", file.string()});
      EXPECT_TRUE(IsOneLineError(inspected)) << inspected.err << inspected.out.substr(0, 200);
      EXPECT_NE(inspected.err.find(file.string() + ": malformed "), std::string::npos)
          << inspected.err;

      const auto job = JobReading(number, manifest);
      // A resource that no job reaches stops the test here instead of being skipped unnoticed.
      ASSERT_TRUE(job.has_value()) << "no demo job reads resource " << name;
      std::vector<std::string> args = {"print",
                                       Path("chart.png").string(),
                                       "-o",
                                       Path("out").string(),
                                       "--force",
                                       "--profile",
                                       profile.string()};
      args.insert(args.end(), job->begin(), job->end());
      const ToolResult r = Run(args);
      EXPECT_TRUE(IsOneLineError(r)) << r.err;
      EXPECT_NE(r.err.find("resource " + name), std::string::npos) << r.err;
      ++printed;
    }
    // Without this, later jobs that also read this resource would fail on it and name the wrong
    // one.
    WriteBytes(file, original);
  }
  EXPECT_EQ(printed, 2 * static_cast<int>(manifest["resources"].size()));
}

}  // namespace
}  // namespace pzn::tools_test
