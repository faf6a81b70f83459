// An output folder holds exactly one job: print refuses a folder that holds
// anything, and --force replaces only what earlier jobs wrote there.
#include <algorithm>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

// Lists files and folders at every depth, relative to the folder, so a batch gives "a" as well as
// "a/job.json". Directory iteration has no fixed order, hence the sort; lists compared with this
// one must be sorted too.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFolder : public ToolTest {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so it has to be called explicitly, before the images
    // are written.
    ToolTest::SetUp();
    image::WritePng(Path("a.png").string(), image::MakeTestChart(80, 60).image);
    image::WritePng(Path("b.png").string(), image::MakeTestChart(64, 48).image);
  }
  // Image names are relative to the test's folder, and the output always goes to "out". A second
  // call in the same test therefore meets whatever the first one left there, which is what these
  // tests rely on.
  ToolResult Print(std::vector<std::string> images, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"print"};
    for (const std::string& image : images) args.push_back(Path(image).string());
    args.push_back("-o");
    args.push_back(Path("out").string());
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }
};

// In sorted order, so that it compares directly with Listing. A gray job has one plane, and
// without a planes option only its packed .dots file is written.
const std::vector<std::string> kGrayJob = {"job.json", "plane0-black.dots", "preview.png"};

TEST_F(OutputFolder, NonEmptyFolderIsRefusedWithoutForce) {
  ASSERT_EQ(Print({"a.png"}, {}).exitCode, 0);
  const std::vector<std::string> before = Listing(Path("out"));
  const std::vector<uint8_t> job = ReadBytes(Path("out") / "job.json");
  // A different engine is asked for on purpose: had the refused job written anything, the file
  // names or the bytes of job.json would differ from the snapshots taken above.
  const ToolResult r = Print({"a.png"}, {"--engine", "gray"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find(Path("out").string() + ": the output folder is not empty"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(Path("out")), before);
  EXPECT_EQ(ReadBytes(Path("out") / "job.json"), job);
}

TEST_F(OutputFolder, ForceReplacesTheEarlierJob) {
  ASSERT_EQ(Print({"a.png"}, {}).exitCode, 0);
  ASSERT_EQ(Listing(Path("out")).size(), 9u);  // seven planes, the preview and job.json
  const ToolResult r = Print({"a.png"}, {"--engine", "gray", "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Comparing the whole listing, not just looking for the new files, shows that the colour planes
  // of the first job are gone.
  EXPECT_EQ(Listing(Path("out")), kGrayJob);
  EXPECT_EQ(ReadJson(Path("out") / "job.json")["planes"].size(), 1u);
}

TEST_F(OutputFolder, ForceLeavesWhatNoJobWrote) {
  ASSERT_EQ(Print({"a.png"}, {"--engine", "gray"}).exitCode, 0);
  struct Case {
    std::string name;
    bool folder;
  };
  // An empty folder counts as foreign just as a file does, so it gets a case of its own.
  for (const Case& c : {Case{"notes.txt", false}, Case{"photos", true}}) {
    SCOPED_TRACE(c.name);
    if (c.folder) {
      fs::create_directories(Path("out") / c.name);
    } else {
      WriteBytes(Path("out") / c.name, {'k', 'e', 'e', 'p'});
    }
    // Taken after the foreign entry is added, so the comparison below covers that entry and the
    // earlier job's files alike.
    const std::vector<std::string> before = Listing(Path("out"));
    const ToolResult r = Print({"a.png"}, {"--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find((Path("out") / c.name).string() + ", which no print job wrote"),
              std::string::npos)
        << r.err;
    // Refused before anything is removed.
    EXPECT_EQ(Listing(Path("out")), before);
    // The next case must find only its own foreign entry, or the message could name this one
    // instead.
    fs::remove_all(Path("out") / c.name);
  }
}

// A job description names its files; names reaching outside the folder
// remove nothing there.
TEST_F(OutputFolder, ForceRemovesNothingOutsideTheFolder) {
  fs::create_directories(Path("out"));
  WriteBytes(Path("victim.txt"), {'x'});
  // Three ways out of the folder: a relative path that resolves to victim.txt beside it, an
  // absolute path, and the parent folder itself. The run still succeeds, with the planted job.json
  // replaced by the new one.
  const std::string job =
      R"({"planes": [{"file": "../victim.txt"}, {"file": "/tmp"}], "preview": {"file": ".."}})";
  WriteBytes(Path("out") / "job.json", std::vector<uint8_t>(job.begin(), job.end()));
  const ToolResult r = Print({"a.png"}, {"--engine", "gray", "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("victim.txt")));
  EXPECT_EQ(Listing(Path("out")), kGrayJob);
}

TEST_F(OutputFolder, BatchFolderHoldsOneJobPerImage) {
  ASSERT_EQ(Print({"a.png", "b.png"}, {}).exitCode, 0);
  // The refusal without the force option holds for a batch folder too, where the earlier jobs lie
  // in subfolders.
  EXPECT_EQ(Print({"a.png", "b.png"}, {"--engine", "gray"}).exitCode, 1);
  const ToolResult r = Print({"a.png", "b.png"}, {"--engine", "gray", "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each image gets a folder named after its file without the extension. Two folders with three
  // files each make eight entries, and the sort puts every folder just before its files.
  std::vector<std::string> expected = {"a", "b"};
  for (const char* image : {"a", "b"}) {
    for (const std::string& file : kGrayJob) expected.push_back(std::string(image) + "/" + file);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(Path("out")), expected);
  // From a batch back to one image: the image folders go.
  ASSERT_EQ(Print({"a.png"}, {"--engine", "gray", "--force"}).exitCode, 0);
  EXPECT_EQ(Listing(Path("out")), kGrayJob);
}

}  // namespace
}  // namespace pzn::tools_test
