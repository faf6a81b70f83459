#include <sstream>

#include "image/image_io.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class ProfilesCommand : public ToolTest {};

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
  EXPECT_EQ(text.out.rfind("Demo 7-ink photo printer", 0), 0u);
  for (const auto& row : manifest["rows"]) {
    const std::string line =
        std::to_string(row["hRes"].get<int>()) + "x" + std::to_string(row["vRes"].get<int>());
    EXPECT_NE(text.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(text.out.find(
                "--engine photo --bits 2 --resolution 720x720 --media GlossyPhoto --colour Vivid"),
            std::string::npos);
  EXPECT_NE(
      text.out.find("inks: cyan, magenta, yellow, black, light cyan, light magenta, light black"),
      std::string::npos);

  const ToolResult json = Run({"profiles", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json listed = nlohmann::json::parse(json.out);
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
  EXPECT_GE(checked, 8);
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
  for (const auto& entry : fs::directory_iterator(kDemoProfile)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(Path("built") / entry.path().filename()));
    ++files;
  }
  EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(Path("built")),
                                                     fs::directory_iterator())));
}

TEST_F(BuildProfileCommand, BadDescriptionsAreNamed) {
  const std::string text = R"({"printer": "x", "lists": {"A": ["Draft", "Photo"]}})";
  WriteBytes(Path("bad.json"), std::vector<uint8_t>(text.begin(), text.end()));
  ToolResult r = Run({"build-profile", Path("bad.json").string(), Path("out").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
  r = Run({"build-profile", Path("none.json").string(), Path("out").string()});
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pzn::tools_test
