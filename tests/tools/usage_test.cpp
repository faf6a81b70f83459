// The command line itself: errors are one line naming the option or file,
// exit 2 for a command line at fault and 1 for work that failed; help and
// version answer on stdout.
#include <algorithm>
#include <sstream>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

class CommandLine : public ToolTest {
 protected:
  // The base SetUp must run first: it empties and creates the scratch folder the chart is then
  // written to.
  void SetUp() override {
    ToolTest::SetUp();
    image::WritePng(Path("chart.png").string(), image::MakeTestChart(96, 64).image);
  }
  std::string Chart() const { return Path("chart.png").string(); }
  std::string Out(const std::string& name = "out") const { return Path(name).string(); }
};

TEST_F(CommandLine, ErrorsAreOneLineWithTheirExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string expected;  // part of the message
  };
  // The exit status separates a command line that is wrong in itself from a well-formed one whose
  // files let it down, such as a path that does not exist. Path("") is the scratch folder itself,
  // hence "is a folder". An ink list can fail in two ways: 56,,44 has an empty entry, while 56,44
  // parses but gives 2 numbers where the engine has 7 inks.
  const std::vector<Case> cases = {
      {{}, kUsage, "no command given"},
      {{"prnt"}, kUsage, "unknown command \"prnt\""},
      {{"--bogus"}, kUsage, "unknown option --bogus"},
      {{"help", "prnt"}, kUsage, "unknown command \"prnt\""},
      {{"print"}, kUsage, "print: IMAGE is required"},
      {{"print", Chart()}, kUsage, "--output is required"},
      {{"print", Chart(), "-o", Out(), "--bits", "3"}, kUsage, "--bits"},
      {{"print", Chart(), "-o", Out(), "--ppi", "many"}, kUsage, "--ppi"},
      {{"print", Chart(), "-o", Out(), "--engine", "photo7"}, kUsage, "--engine"},
      {{"print", Chart(), "-o", Out(), "--mode", "5"}, kUsage, "--mode"},
      {{"print", Chart(), "-o", Out(), "--unknown"}, kUsage, "--unknown"},
      {{"print", Chart(), "-o", Out(), "--media", "Canvas"}, kUsage, "--media"},
      {{"print", Chart(), "-o", Out(), "--engine", "gray1", "--bits", "2"},
       kUsage,
       "--bits: engine gray1 has no bit depth 2"},
      {{"print", Chart(), "-o", Out(), "--engine", "photo", "--mode", "3"},
       kUsage,
       "--mode: engine photo has no mode 3"},
      {{"print", Chart(), "-o", Out(), "--ink-ids", "56,44"},
       kUsage,
       "--ink-ids gives 2 numbers; engine photo has 7 inks"},
      {{"print", Chart(), "-o", Out(), "--engine", "cmyk", "--ink-ids", "56,44,50,61,50,47,50"},
       kUsage,
       "engine cmyk has 4 inks"},
      {{"print", Chart(), "-o", Out(), "--ink-ids", "56,,44"}, kUsage, "--ink-ids"},
      {{"quality", Chart(), "-o", Out(), "--ink-ids", "56,,44"}, kUsage, "--ink-ids"},
      {{"quality", Chart(), "-o", Out(), "--ink-ids", "56,44"},
       kUsage,
       "--ink-ids gives 2 numbers; engine photo has 7 inks"},
      {{"quality", Chart(), "-o", Out(), "--bits", "3"}, kUsage, "--bits"},
      {{"print", Path("missing.png").string(), "-o", Out()},
       kFailed,
       Path("missing.png").string() + ": no such file"},
      {{"print", Path("").string(), "-o", Out()}, kFailed, "is a folder"},
      {{"print", Chart(), "-o", Chart()}, kFailed, Chart() + ": exists and is not a folder"},
      {{"print", Chart(), "-o", Out(), "--profile", Path("none").string()},
       kFailed,
       "no profile in " + Path("none").string()},
      {{"inspect"}, kUsage, "inspect: FILE is required"},
      {{"testchart", "-o", Out("c.png"), "--size", "10x10"}, kUsage, "--size"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE("pzn" + shown);
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // An error must leave stdout empty, so that a caller piping the output never takes a message
    // for data.
    EXPECT_EQ(r.out, "");
  }
}

// Failures of the file system and of descriptions say what could not be
// done to which path, in the tool's words rather than a library's.
TEST_F(CommandLine, FileFailuresSayWhatAndWhere) {
  // The text stops after its fifth byte, where a value should follow the colon; the expected
  // message below gives that offset.
  WriteBytes(Path("bad.json"), {'{', '"', 'a', '"', ':'});
  // An empty object is valid JSON, so it passes the parser and fails only when the first required
  // key is looked up.
  WriteBytes(Path("keyless.json"), {'{', '}'});
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Using the chart, a regular file, as a parent folder makes creation fail whatever the user's
  // permissions, so these cases also hold when the tests run as root.
  const std::vector<Case> cases = {
      {{"print", Chart(), "-o", Chart() + "/job"},
       "cannot create folder " + Chart() + "/job: Not a directory"},
      {{"testchart", "-o", Path("none/c.png").string()},
       "cannot write " + Path("none/c.png").string() + ": there is no folder " +
           Path("none").string()},
      {{"build-profile", PZN_DEMO_SOURCE, Chart() + "/profile"},
       "cannot create folder " + Chart() + "/profile: Not a directory"},
      {{"build-profile", Path("bad.json").string(), Out()},
       Path("bad.json").string() + ": not valid JSON (at byte offset 5)"},
      {{"build-profile", Path("keyless.json").string(), Out()},
       Path("keyless.json").string() + ": key 'printer' not found"},
      {{"build-profile", Path("none.json").string(), Out()},
       Path("none.json").string() + ": cannot open (no such file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.expected);
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, kFailed);
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // These two phrases begin the texts of std::filesystem and nlohmann::json exceptions; finding
    // one would mean that a library's message was passed through unchanged.
    EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
  }
}

// In a batch each failure is one line naming its image once.
TEST_F(CommandLine, BatchFailuresNameTheirImageOnce) {
  const std::vector<uint8_t> chart = ReadBytes(Path("chart.png"));
  // 200 bytes keep the PNG signature and header chunk, 33 bytes together, so this file still
  // starts as a PNG and fails further in, while text.png fails at the signature. The chart's file
  // must be at least 200 bytes long for this iterator range to be valid.
  WriteBytes(Path("cut.png"), std::vector<uint8_t>(chart.begin(), chart.begin() + 200));
  WriteBytes(Path("text.png"), {'h', 'e', 'l', 'l', 'o'});
  // The good image stands between the two bad ones, so its finished job shows that a failure does
  // not end the batch.
  const ToolResult r =
      Run({"print", Path("cut.png").string(), Chart(), Path("text.png").string(), "-o", Out()});
  EXPECT_EQ(r.exitCode, kFailed);
  std::istringstream lines(r.err);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(line.rfind("pzn: ", 0), 0u) << line;
    // The image is taken from the line's own text rather than its position, so the two errors may
    // arrive in either order.
    const std::string image = line.find("cut.png") != std::string::npos ? Path("cut.png").string()
                                                                        : Path("text.png").string();
    const size_t first = line.find(image);
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_EQ(line.find(image, first + 1), std::string::npos) << line;
  }
  // Without the count an empty stderr would pass, since the loop would then check nothing.
  EXPECT_EQ(count, 2) << r.err;
  // With several images each job gets a subfolder named after its image, here out/chart; with a
  // single image job.json lies directly in the output folder, as EngineDefaultsAndModes reads it.
  EXPECT_TRUE(fs::exists(Path("out") / "chart" / "job.json"));
}

// The default profile is looked for beside the executable only: a copy of
// pzn with no profile near it says where it looked.
TEST_F(CommandLine, DefaultProfileIsFoundBesideTheExecutable) {
  const fs::path lone = Path("lone/bin/pzn");
  fs::create_directories(lone.parent_path());
  fs::copy_file(PZN_TOOL, lone);
  const std::string err = Path("err.txt").string();
  // Run starts the built tool at its own place, so the command for the copy is put together by
  // hand, with the same quoting.
  const std::string command = Quote(lone.string()) + " profiles >/dev/null 2>" + Quote(err);
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, kFailed);
  const std::string message = ReadText(err);
  EXPECT_NE(message.find("pzn: no demo profile beside " + lone.string()), std::string::npos)
      << message;
  // The installed place is reckoned from the executable: from lone/bin up one level and down into
  // lone/share.
  EXPECT_NE(message.find(Path("lone/share/T_pzn73q/profiles/demo").string()), std::string::npos)
      << message;
  // A profile where an installed tree keeps it is found.
  fs::create_directories(Path("lone/share/T_pzn73q/profiles"));
  fs::create_directory_symlink(kDemoProfile, Path("lone/share/T_pzn73q/profiles/demo"));
  // The same command now succeeds, with only the link added in between. A raw status of 0 already
  // means a normal exit with code 0, so it needs no unpacking.
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(err);
}

TEST_F(CommandLine, VersionNamesToolAndLibrary) {
  const ToolResult r = Run({"--version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("pzn ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("library T_pzn73q "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" build"), std::string::npos) << r.out;
}

// `pzn help COMMAND` and `pzn COMMAND --help` give the same text, which
// names every default print applies.
TEST_F(CommandLine, HelpShowsEveryCommandAndDefault) {
  const ToolResult overview = Run({"help"});
  EXPECT_EQ(overview.exitCode, 0) << overview.err;
  for (const char* command : {"print", "inspect", "profiles", "testchart", "build-profile"}) {
    SCOPED_TRACE(command);
    // The two spaces before and the one after tie the match to the command's entry in the list,
    // not to a mention inside a sentence.
    EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos)
        << overview.out;
    const ToolResult help = Run({"help", command});
    const ToolResult flag = Run({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out, flag.out);
    EXPECT_NE(help.out.find(std::string("Usage: pzn ") + command), std::string::npos) << help.out;
  }
  const std::string print = Run({"help", "print"}).out;
  // Each string is an option as the help prints it, with its type or range before the equals sign
  // and its default after it. The --jobs string ends at the equals sign, so any default passes
  // there.
  for (const char* shown :
       {"--engine TEXT:{auto,photo,cmyk,gray,gray1,gray2}=auto", "--ppi INT:INT in [10 - 2880]=180",
        "--bits INT:{1,2}=the engine's first", "--media TEXT=the engine's first",
        "--colour TEXT=the medium's first", "--resolution TEXT=the engine's first",
        "-j,--jobs INT:INT in [1 - 256]=", "--profile TEXT=the demo profile", "--force"}) {
    EXPECT_NE(print.find(shown), std::string::npos) << shown << "\n" << print;
  }
}

// Defaults follow the engine asked for; a row serving several modes
// serves each on request.
TEST_F(CommandLine, EngineDefaultsAndModes) {
  struct Case {
    std::vector<std::string> options;
    std::string engine;
    int mode;
    int bits;
  };
  // The name gray is settled by the bit depth: alone it becomes gray2 with 2 bits, and with --bits
  // 1 it becomes gray1. The job file must name the engine chosen, not the word that was typed.
  const std::vector<Case> cases = {
      {{}, "photo", 7, 2},
      {{"--engine", "gray1"}, "gray1", 11, 1},
      {{"--engine", "gray"}, "gray2", 6, 2},
      {{"--engine", "gray", "--bits", "1"}, "gray1", 11, 1},
      {{"--engine", "gray2", "--mode", "3"}, "gray2", 3, 2},
      {{"--engine", "gray2", "--mode", "6"}, "gray2", 6, 2},
      {{"--engine", "photo", "--bits", "1"}, "photo", 8, 1},
      {{"--engine", "cmyk"}, "cmyk", 10, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Folders are numbered in table order, job0 to job7. The checks after the loop read job4 and
    // job5, the gray2 cases with modes 3 and 6, so a case inserted before them shifts those
    // numbers.
    const std::string out = Out("job" + std::to_string(n++));
    std::vector<std::string> args = {"print", Chart(), "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    // A failed print may leave no job.json, and ReadJson throws on empty text, so the test stops
    // here with the tool's own message.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json job = ReadJson(fs::path(out) / "job.json");
    EXPECT_EQ(job["settings"]["engine"], c.engine) << out;
    EXPECT_EQ(job["settings"]["mode"], c.mode) << out;
    EXPECT_EQ(job["bits"], c.bits) << out;
  }
  // Modes 3 and 6 come from one row.
  const nlohmann::json three = ReadJson(Path("job4") / "job.json");
  const nlohmann::json six = ReadJson(Path("job5") / "job.json");
  EXPECT_EQ(three["settings"]["row_key"], six["settings"]["row_key"]);
  EXPECT_EQ(three["settings"]["resolution"], six["settings"]["resolution"]);
}

TEST_F(CommandLine, InkIdsGiveOneNumberPerInkOfTheEngine) {
  // The lists hold 7, 4 and 1 numbers for the three engines. The number 50 stands three times in
  // the photo list, so repeated ids must be accepted.
  for (const auto& [engine, ids] : std::vector<std::pair<std::string, std::string>>{
           {"photo", "56,44,50,61,50,47,50"}, {"cmyk", "56,44,50,61"}, {"gray1", "61"}}) {
    SCOPED_TRACE(engine);
    const ToolResult r =
        Run({"print", Chart(), "-o", Out(engine), "--engine", engine, "--ink-ids", ids});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

// The commands `pzn help` lists.
std::vector<std::string> Commands(const std::string& overview) {
  std::vector<std::string> commands;
  // The overview must contain this heading: otherwise find gives npos and substr throws
  // std::out_of_range.
  std::istringstream lines(overview.substr(overview.find("Subcommands:")));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string command;
    // The first word of a line is taken as a command and blank lines give none, so the list must
    // keep each command's description on one line.
    if (words >> command) commands.push_back(command);
  }
  return commands;
}

// The manual's section on a command, up to the next section.
std::string Section(const std::string& manual, const std::string& command) {
  // The space after the name keeps a command from matching a longer one that starts with the same
  // letters.
  const size_t start = manual.find(".SS \"pzn " + command + " ");
  if (start == std::string::npos) return {};
  // A marker that is not found gives npos, the largest value, so min picks the other one. If
  // neither follows, the section runs to the end of the manual.
  const size_t end = std::min(manual.find("\n.SS", start + 1), manual.find("\n.SH", start + 1));
  return manual.substr(start, end - start);
}

TEST_F(CommandLine, ManualCoversEveryCommandAndOption) {
  std::string manual = ReadText(PZN_MAN_PAGE);
  ASSERT_FALSE(manual.empty());
  // roff writes a hyphen as \-.
  for (size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at)) {
    // Only the backslash goes, which leaves at on the hyphen, and the search resumes there:
    // \-\-bits becomes --bits. This has to precede the searches below, which look for plain
    // hyphens.
    manual.erase(at, 1);
  }
  const ToolResult overview = Run({"help"});
  const std::vector<std::string> commands = Commands(overview.out);
  // An empty or badly parsed list would let the loop below pass without checking a command.
  ASSERT_GE(commands.size(), 6u) << overview.out;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string section = Section(manual, command);
    EXPECT_FALSE(section.empty()) << "no section";
    const std::string help = Run({"help", command}).out;
    std::istringstream lines(help);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
      // Option lines start "  -o,--output ..." or "  --json ...".
      if (line.rfind("  -", 0) != 0) continue;
      std::istringstream words(line);
      std::string names;
      words >> names;
      // The names are one word joined by commas, and only long forms are picked out. In
      // -o,--output the search stops at position 3 and, with no comma after it, takes the rest,
      // --output.
      for (size_t at = names.find("--"); at != std::string::npos; at = names.find("--", at + 2)) {
        const std::string option = names.substr(at, names.find(',', at) - at);
        if (option == "--help") continue;
        EXPECT_NE(section.find(option), std::string::npos) << option;
        ++checked;
      }
    }
    if (command == "print") {
      // A floor on the options found: if the help's layout changed so that no line matched, the
      // loop would check nothing and still pass.
      EXPECT_GE(checked, 15);
    }
  }
  // This option belongs to no command, so it is looked for in the whole manual.
  EXPECT_NE(manual.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace pzn::tools_test
