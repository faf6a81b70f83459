/*
 * Runs the tool's inspect command on resource files and checks the JSON it prints or, for damaged
 * input, its one-line error. The fixture keeps no state: its helpers read the demo profile's
 * manifest and source afresh and run the command, so a test can compare what inspect reports with
 * the description of the same profile. Some tests read the demo files in place. Others write small
 * files under Path, where the manifest beside a file, or the lack of one, decides how its kind is
 * found.
 */
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class InspectCommand : public ToolTest {
 protected:
  nlohmann::json Manifest() const {
    return ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  }
  nlohmann::json Source() const {
    // The last argument makes the parser skip comments, which plain JSON forbids. The one before
    // it keeps exceptions on, so a syntax error in the source ends the test.
    return nlohmann::json::parse(ReadText(fs::path(PZN_DEMO_SOURCE)), nullptr, true, true);
  }
  // A failed run is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
  // value. The caller then gets a null value, and looking up a key in that constant throws, so the
  // test stops there with the command's error text already reported.
  nlohmann::json Inspect(const fs::path& file) const {
    const ToolResult r = Run({"inspect", file.string(), "--json"});
    EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
  }
};

// Every file of the demo profile decodes, as the kind the manifest names,
// and a copy without the manifest is recognised from its bytes alone.
TEST_F(InspectCommand, DecodesEveryDemoResource) {
  const nlohmann::json manifest = Manifest();
  fs::create_directories(Path("bare"));
  for (const auto& [number, kind] : manifest["resources"].items()) {
    SCOPED_TRACE(number);
    const fs::path file = fs::path(kDemoProfile) / (number + ".res");
    const nlohmann::json decoded = Inspect(file);
    EXPECT_EQ(decoded["kind_from"], "profile manifest");
    const fs::path bare = Path("bare") / (number + ".res");
    // This overload throws if the target exists. Keys of a JSON object are unique, so each number
    // is copied once into a directory that starts empty.
    fs::copy_file(file, bare);
    const nlohmann::json recognised = Inspect(bare);
    EXPECT_EQ(recognised["kind_from"], "contents");
    EXPECT_EQ(recognised["kind"], decoded["kind"]);
    const ToolResult text = Run({"inspect", file.string()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("kind: " + decoded["kind"].get<std::string>()), std::string::npos);
  }
}

TEST_F(InspectCommand, IndexTableShowsRowsAndLists) {
  const nlohmann::json t = Inspect(fs::path(kDemoProfile) / "0.res");
  const nlohmann::json source = Source();
  EXPECT_EQ(t["version"], 500);
  EXPECT_EQ(t["rows"].size(), Manifest()["rows"].size());
  EXPECT_EQ(t["list_a"], source["lists"]["A"]);
  EXPECT_EQ(t["list_b"]["names"], source["lists"]["B"]);
  EXPECT_EQ(t["list_c"], source["lists"]["C"]);
  EXPECT_EQ(t["default"]["name"], "Gray");
  EXPECT_EQ(t["default"]["position"], 3);
  const auto& row = t["rows"][0];
  EXPECT_EQ(row["profile_id"], 1001);
  EXPECT_EQ(row["halftone_resource"], 1100);
  EXPECT_EQ(row["name_b"], "GlossyPhoto");
  EXPECT_EQ(row["position_b"], 2);
  // The demo table has to decode with no warnings key whatever; an empty list would fail here too.
  EXPECT_FALSE(t.contains("warnings"));
}

// A token ended by '@' has taken its line end with it, so skipping the rest
// of that row's line skips the next row; "1-2" reads as -12.
TEST_F(InspectCommand, IndexTableReadsCommentsAndNumbersAsTheLibraryDoes) {
  // Three row lines give two rows. The row 1001 ends in '@', so the skip after it swallows the
  // 1002 line, and the third line becomes row 1 with the id -12. The version 300 comes from the
  // "//300" line.
  const std::string text =
      "title\n//300\nheader\n"
      "1001 1100 Photo Plain 720 720 Vivid 0 2@comment\n"
      "1002 1100 Photo Plain 720 720 Vivid 0 2\n"
      "1-2 1100 Photo Plain 360 360 Vivid 0 2\n"
      "/\nDraft Photo\nPlain\nVivid\nVivid\n";
  WriteBytes(Path("index.res"), std::vector<uint8_t>(text.begin(), text.end()));
  const nlohmann::json t = Inspect(Path("index.res"));
  ASSERT_EQ(t["rows"].size(), 2u);
  EXPECT_EQ(t["version"], 300);
  EXPECT_EQ(t["rows"][0]["profile_id"], 1001);
  EXPECT_EQ(t["rows"][1]["profile_id"], -12);
}

TEST_F(InspectCommand, HalftoneResourcesShowTheirStructure) {
  const nlohmann::json source = Source();
  const nlohmann::json ranks = Inspect(fs::path(kDemoProfile) / "2114.res");
  EXPECT_EQ(ranks["width"], 128);
  EXPECT_EQ(ranks["height"], 128);
  EXPECT_EQ(ranks["ranks_are_a_permutation"], true);
  // A permutation of the 16384 cells uses each rank from 0 once, so its largest value is 16383.
  EXPECT_EQ(ranks["max"], 128 * 128 - 1);
  const nlohmann::json dither = Inspect(fs::path(kDemoProfile) / "1111.res");
  EXPECT_EQ(dither["ranks_are_a_permutation"], false);
  EXPECT_EQ(dither["max"], 255);
  EXPECT_EQ(dither["width_is_power_of_two"], true);

  const nlohmann::json nodes = Inspect(fs::path(kDemoProfile) / "2101.res");
  EXPECT_EQ(nodes["levels"], source["engines"]["cmyk"]["grid_nodes"]);

  const nlohmann::json ids = Inspect(fs::path(kDemoProfile) / "2100.res");
  // The count is asserted, not just expected, because indexing a constant array past its end is
  // undefined.
  ASSERT_EQ(ids["entries"].size(), 5u);
  EXPECT_EQ(ids["entries"][0]["resource"], 2101);
  EXPECT_EQ(ids["entries"][4]["resource"], 2114);

  const nlohmann::json split = Inspect(fs::path(kDemoProfile) / "1150.res");
  EXPECT_EQ(split["entries"], 512);
  EXPECT_EQ(split["sample_bits"], 16);
  // The top level is a large dot on every pixel: 4080 on the 0 ... 4080 scale.
  const auto& last = split["sample_entries"].back();
  EXPECT_EQ(last["large"], 4080);
  EXPECT_EQ(last["small"], 0);
}

TEST_F(InspectCommand, ColourTablesShowGridsAndChunks) {
  const nlohmann::json standard = Inspect(fs::path(kDemoProfile) / "2001.res");
  EXPECT_EQ(standard["inputs"], 3);
  EXPECT_EQ(standard["out_channels"], 4);
  EXPECT_EQ(standard["node_counts"], nlohmann::json({17, 17, 17}));
  EXPECT_EQ(standard["aux_block"]["final_resource"], 2150);
  EXPECT_EQ(standard["black_curve"].size(), 17u);

  const nlohmann::json chunked = Inspect(fs::path(kDemoProfile) / "1001.res");
  std::vector<std::string> tags;
  for (const auto& c : chunked["chunks"]) tags.push_back(c["tag"]);
  // The comparison is sensitive to order, and the indexes 0 and 3 used below rely on it: chunk 0
  // is the clut and chunk 3 the egry.
  EXPECT_EQ(tags, (std::vector<std::string>{"clut", "cdbg", "mlut", "egry"}));
  const auto& clut = chunked["chunks"][0]["table"];
  EXPECT_EQ(clut["inputs"], 4);
  // One node for each combination of four inputs with 17 steps: 83521 in total.
  EXPECT_EQ(clut["grid_nodes"], 17 * 17 * 17 * 17);
  EXPECT_EQ(clut["out_channels"], 8);
  // Channel 7 is the unused eighth channel.
  EXPECT_EQ(clut["grid"][7]["max"], 0);
  EXPECT_EQ(chunked["chunks"][3]["curves"]["entries"], 17);

  const nlohmann::json gamma = Inspect(fs::path(kDemoProfile) / "2201.res");
  EXPECT_EQ(gamma["kind"], "gamma resource");
}

TEST_F(InspectCommand, InkControlResourcesShowTheirRecords) {
  const nlohmann::json map = Inspect(fs::path(kDemoProfile) / "980.res");
  ASSERT_EQ(map["records"].size(), 1u);
  EXPECT_EQ(map["records"][0]["key"], 7);
  EXPECT_EQ(map["records"][0]["channels"], nlohmann::json({0, 1, 2, 3, 4, 5, 6}));
  const nlohmann::json ids = Inspect(fs::path(kDemoProfile) / "990.res");
  EXPECT_EQ(ids["form"], "ic_data text");
  // Without this flag the loop would pass when the file has no id element, since its check would
  // simply not run.
  bool sawId = false;
  for (const auto& e : ids["elements"]) {
    // An element without this key yields the empty default and is passed over.
    if (e.value("element", "") == "id") {
      EXPECT_EQ(e["value"], "0:50-50-50-50-50-50-50");
      sawId = true;
    }
  }
  EXPECT_TRUE(sawId);
  const nlohmann::json curves = Inspect(fs::path(kDemoProfile) / "1950.res");
  EXPECT_EQ(curves["count"], 21);
  // Of the 21 curves, number 10 is the middle one and leaves its input unchanged; its neighbour 9
  // already does not.
  EXPECT_EQ(curves["curves"][10]["identity"], true);
  EXPECT_EQ(curves["curves"][9]["identity"], false);
}

TEST_F(InspectCommand, MalformedFilesAreNamedWithTheirFault) {
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  // 4 x 4 cells need 36 bytes; a node list that falls back; a value element
  // left open; bytes of no kind at all.
  const std::vector<Case> cases = {
      {"5.res",
       {4, 4, 0, 0, 1, 0},
       "malformed pattern matrix: 4 x 4 cells at bytes 4 to 35 lies past the end"},
      {"6.res", {3, 0, 0, 255, 200}, "malformed grid node list: the node list ends at level 200"},
      {"7.res",
       {'z', 'z', 'z', 'z', '<', 'i', 'c', '_', 'd', 'a', 't', 'a', '>', '<', 'i', 'd', '='},
       "no '>'"},
      {"loose.bin", {200, 201, 202}, "not a recognisable profile resource"},
  };
  // This must be in place before the runs, because it assigns the decoders for 5.res and 6.res.
  // Its keys are the file names without the extension, as in the demo profile.
  WriteBytes(Path("profile.manifest.json"), [] {
    const std::string m = R"({"resources": {"5": "pattern matrix", "6": "grid node list"}})";
    return std::vector<uint8_t>(m.begin(), m.end());
  }());
  for (const Case& c : cases) {
    WriteBytes(Path(c.file), c.bytes);
    const ToolResult r = Run({"inspect", Path(c.file).string()});
    // The message must fit on one line and give both the fault and the file, so that a user can
    // tell which input was bad.
    EXPECT_TRUE(IsOneLineError(r)) << c.expected << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
  const ToolResult missing = Run({"inspect", Path("none.res").string()});
  EXPECT_TRUE(IsOneLineError(missing)) << missing.err;
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace pzn::tools_test
