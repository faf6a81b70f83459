/*
 * Runs the tool's profiles, print and build-profile commands and checks exit code, output and
 * error text against the profile's files on disk. The listing tests compare against the demo
 * profile's manifest, then feed the listed settings back into print to see that they lead to the
 * same row. The damage tests work on a copy of the profile: they overwrite one file in it, run the
 * commands and look for an error that names that file and the fault. The build tests compare a
 * freshly built profile with the demo profile byte for byte.
 */
#include <functional>
#include <sstream>

#include "image/image_io.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class ProfilesCommand : public ToolTest {};

// Cuts at any run of whitespace and knows no quoting, so it fits only settings whose values hold
// no spaces. "--bits 2" gives two arguments, "--bits" and "2".
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream s(text);
  for (std::string w; s >> w;) words.push_back(w);
  return words;
}

TEST_F(ProfilesCommand, ListsEveryRowWithTheSettingsToAskFor) {
  const nlohmann::json manifest = ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  const ToolResult text = Run({"profiles", kDemoProfile});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // rfind with start position 0 can match only at the very beginning, so this checks that the
  // output starts with the printer's name.
  EXPECT_EQ(text.out.rfind("Demo 7-ink photo printer", 0), 0u);
  for (const auto& row : manifest["rows"]) {
    const std::string line =
        std::to_string(row["hRes"].get<int>()) + "x" + std::to_string(row["vRes"].get<int>());
    // Shows only that the resolution appears somewhere in the text; rows that share a resolution
    // are satisfied by the same line.
    EXPECT_NE(text.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(text.out.find(
                "--engine photo --bits 2 --resolution 720x720 --media GlossyPhoto --colour Vivid"),
            std::string::npos);
  EXPECT_NE(
      text.out.find("inks: cyan, magenta, yellow, black, light cyan, light magenta, light black"),
      std::string::npos);

  // No profile path is given here, so this also checks that the command's default profile agrees
  // with the demo manifest in row count and first medium.
  const ToolResult json = Run({"profiles", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json listed = nlohmann::json::parse(json.out);
  // An assertion, not an expectation, because the next line indexes row 0 of both lists.
  ASSERT_EQ(listed["rows"].size(), manifest["rows"].size());
  EXPECT_EQ(listed["rows"][0]["media"], manifest["rows"][0]["media"]);
}

// The settings listed for a row select that row when given to print.
TEST_F(ProfilesCommand, AskedSettingsSelectTheirRow) {
  const nlohmann::json listed = nlohmann::json::parse(Run({"profiles", "--json"}).out);
  image::Image picture(48, 32, image::ColourSpace::kRgb);
  std::fill(picture.pixels.begin(), picture.pixels.end(), 128);
  image::WritePng(Path("gray.png").string(), picture);
  int checked = 0;
  for (const auto& row : listed["rows"]) {
    // One row of every engine, bit depth and medium.
    if (row["colour"] == "Natural" || (row["hRes"] != 720 && row["hRes"] != 360) ||
        row["vRes"] != row["hRes"])
      continue;
    SCOPED_TRACE(row["ask_with"].get<std::string>());
    // The counter goes up only after a row has passed, so each run writes to its own directory
    // (out0, out1 and so on) and job.json can't be one left by an earlier row.
    const fs::path out = Path("out" + std::to_string(checked));
    std::vector<std::string> args = {"print", Path("gray.png").string(), "-o", out.string()};
    for (const std::string& w : Split(row["ask_with"])) args.push_back(w);
    const ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(out / "job.json");
    EXPECT_EQ(job["settings"]["engine"], row["engine"]);
    EXPECT_EQ(job["settings"]["media"], row["media"]);
    EXPECT_EQ(job["settings"]["colour"], row["colour"]);
    EXPECT_EQ(job["bits"], row["bits"]);
    EXPECT_EQ(job["settings"]["profile_id"], row["profileId"]);
    ++checked;
  }
  // Guards the filter above: if it came to skip nearly every row, the loop would check little and
  // still pass.
  EXPECT_GE(checked, 8);
}

// The rows are looked up in the index table by the library: a damaged
// table fails here, naming the table and the first row it cannot give.
TEST_F(ProfilesCommand, DamagedIndexTableIsReported) {
  const fs::path profile = CopyOfDemoProfile("profile");
  const fs::path index = profile / "0.res";
  const std::string original = ReadText(index);
  const std::string line = "Photo FineArt 720 720 Natural";
  const size_t at = original.find(line);
  ASSERT_NE(at, std::string::npos);
  // Start of the row's line. If the row were the first line, rfind would give npos, and npos + 1
  // wraps to 0, the start of the file.
  const size_t lineStart = original.rfind('\n', at) + 1;
  // One past the newline, so the erase takes the line ending too and leaves no blank line in the
  // table.
  const size_t lineEnd = original.find('\n', at) + 1;
  std::string withoutRow = original;
  withoutRow.erase(lineStart, lineEnd - lineStart);
  struct Case {
    std::string name;
    std::string bytes;
    // Written in the order of the error message, engine, resolution, medium, colour, which differs
    // from the order in the table's own line.
    std::string row;  // the row named
  };
  const std::vector<Case> cases = {
      {"cut to 10 bytes", original.substr(0, 10), "photo 720x720 GlossyPhoto Vivid"},
      {"cut in half", original.substr(0, original.size() / 2), "photo 720x720 GlossyPhoto Vivid"},
      // The text ends inside the default name's line: "Gra" is no name of the list.
      {"default name cut", original.substr(0, original.size() - 6),
       "gray2 720x720 PlainPaper Gray"},
      {"one row left out", withoutRow, "photo 720x720 FineArt Natural"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(index, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    // Both output forms must fail alike, with nothing on standard output, so a reader of the JSON
    // gets no partial list.
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"profiles", profile.string()};
      if (json) args.push_back("--json");
      const ToolResult r = Run(args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(IsOneLineError(r)) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(index.string() + ": the library refuses the profile index table"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("for row " + c.row), std::string::npos) << r.err;
    }
  }
  // With the original bytes back the same command succeeds, which ties the failures above to the
  // damage and not to the copied profile.
  WriteBytes(index, std::vector<uint8_t>(original.begin(), original.end()));
  EXPECT_EQ(Run({"profiles", profile.string()}).exitCode, 0);
}

// A damaged manifest is named by the entry at fault, for every command
// that reads it.
TEST_F(ProfilesCommand, BrokenManifestNamesTheEntry) {
  const fs::path profile = CopyOfDemoProfile("profile");
  const fs::path path = profile / "profile.manifest.json";
  const nlohmann::json original = ReadJson(path);
  struct Case {
    std::string name;
    // Changes the manifest in place; the loop hands it a fresh copy of the original each time, so
    // one case's damage doesn't carry into the next.
    std::function<void(nlohmann::json&)> damage;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no rows", [](nlohmann::json& m) { m.erase("rows"); }, "entry rows is missing"},
      {"rows not a list", [](nlohmann::json& m) { m["rows"] = 5; }, "entry rows must be a list"},
      {"engine a number", [](nlohmann::json& m) { m["rows"][3]["engine"] = 7; },
       "entry rows[3].engine must be text"},
      {"no bits", [](nlohmann::json& m) { m["rows"][0].erase("bits"); },
       "entry rows[0].bits must be a whole number"},
      {"ink a number", [](nlohmann::json& m) { m["engines"]["photo"]["inks"][2] = 1; },
       "entry engines.photo.inks[2] must be text"},
      {"no inks", [](nlohmann::json& m) { m["engines"]["cmyk"].erase("inks"); },
       "entry engines.cmyk.inks is missing"},
      {"colour of two numbers",
       [](nlohmann::json& m) {
         // A braced list becomes a JSON array here because its elements are not key and value
         // pairs; the result is [0.1, 0.2], one number short.
         m["ink_colours"]["cyan"] = {0.1, 0.2};
       },
       "entry ink_colours.cyan must be three numbers"},
      {"kind a number", [](nlohmann::json& m) { m["resources"]["1001"] = 3; },
       "entry resources.1001 must be text"},
      {"ink control key", [](nlohmann::json& m) { m["ink_control"]["key"] = "seven"; },
       "entry ink_control.key must be a whole number"},
  };
  // The print command needs a picture that can be read, so that the manifest is what stops it.
  image::Image picture(16, 16, image::ColourSpace::kRgb);
  image::WritePng(Path("p.png").string(), picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json damaged = original;
    c.damage(damaged);
    const std::string text = damaged.dump();
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    const ToolResult listed = Run({"profiles", profile.string()});
    const ToolResult printed = Run({"print", Path("p.png").string(), "-o", Path("out").string(),
                                    "--profile", profile.string()});
    for (const ToolResult& r : {listed, printed}) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(IsOneLineError(r)) << r.err;
      EXPECT_NE(r.err.find(path.string() + ": " + c.expected), std::string::npos) << r.err;
    }
  }
  // Four bytes that end inside a key. The offset expected below, 4, is therefore the end of the
  // file.
  WriteBytes(path, {'{', '"', 'r', 'o'});
  const ToolResult r = Run({"profiles", profile.string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find(path.string() + ": not valid JSON (at byte offset 4)"), std::string::npos)
      << r.err;
}

TEST_F(ProfilesCommand, MissingProfileIsNamed) {
  const ToolResult r = Run({"profiles", Path("nothing").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("no profile in " + Path("nothing").string()), std::string::npos) << r.err;
}

class BuildProfileCommand : public ToolTest {};

TEST_F(BuildProfileCommand, BuildsTheDemoProfileAsTheBuildDoes) {
  const ToolResult r = Run({"build-profile", PZN_DEMO_SOURCE, Path("built").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t files = 0;
  // This pass finds files that differ from the demo profile's or are absent from the build; the
  // count after it finds extra ones.
  for (const auto& entry : fs::directory_iterator(kDemoProfile)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(Path("built") / entry.path().filename()));
    ++files;
  }
  // A default-constructed directory iterator is the end marker, so the distance is the number of
  // entries in the built directory.
  EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(Path("built")),
                                                     fs::directory_iterator())));
}

TEST_F(BuildProfileCommand, BadDescriptionsAreNamed) {
  // Well-formed JSON, so the refusal has to come from what the description holds and not from
  // parsing.
  const std::string text = R"({"printer": "x", "lists": {"A": ["Draft", "Photo"]}})";
  WriteBytes(Path("bad.json"), std::vector<uint8_t>(text.begin(), text.end()));
  ToolResult r = Run({"build-profile", Path("bad.json").string(), Path("out").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
  // Nothing has written none.json, so this run takes the path where the description can't be
  // opened.
  r = Run({"build-profile", Path("none.json").string(), Path("out").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pzn::tools_test
