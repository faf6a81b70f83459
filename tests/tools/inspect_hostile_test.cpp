// inspect and print on inputs no profile holds: text resources with bytes
// that are not UTF-8, folders, devices and files past the largest resource
// the tools read.
#include "scenario/scenario.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

// Adds nothing to ToolTest; it gives the tests below a suite name of their own.
class HostileInspect : public ToolTest {};

// The bytes of `file` with the first `needle` replaced by `replacement`.
std::vector<uint8_t> WithReplaced(const fs::path& file, const std::string& needle,
                                  const std::string& replacement) {
  // The string is used as a plain byte container, so bytes that are not text pass through
  // unchanged. A missing needle fails the test but does not end it; the file's bytes then come
  // back as they were.
  std::string text = ReadText(file);
  const size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  if (at != std::string::npos) text.replace(at, needle.size(), replacement);
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(HostileInspect, TextThatIsNotUtf8IsShownEscaped) {
  // The shown text is matched against raw JSON, where a backslash is itself escaped: the byte E9
  // becomes \xE9 once decoded, but stands as \\xE9 in the output and as four backslashes in the
  // C++ literal.
  struct Case {
    const char* resource;
    std::string needle;
    std::string replacement;
    std::string shown;  // as the JSON output holds it
  };
  const std::vector<Case> cases = {
      {"0.res", "GlossyPhoto", "Gl\xE9ssyPhoto", "Gl\\\\xE9ssyPhoto"},
      {"0.res", "MattePaper", "Matte\xFFPaper", "Matte\\\\xFFPaper"},
      // A lead byte without its continuation, and an overlong slash.
      {"990.res", "reference ink", "refer\xC3nce ink", "refer\\\\xC3nce ink"},
      {"990.res", "colour tables", "colour\xC0\xAFtables", "colour\\\\xC0\\\\xAFtables"},
      // A surrogate half encoded as three bytes is not UTF-8 either.
      {"990.res", "were made", "were \xED\xA0\x80made", "were \\\\xED\\\\xA0\\\\x80made"},
      // Well-formed UTF-8 stays as it is.
      {"990.res", "reference ink",
       "r\xC3\xA9"
       "f\xC3\xA9rence ink",
       "r\xC3\xA9"
       "f\xC3\xA9rence ink"},
  };
  const fs::path profile = CopyOfDemoProfile("profile");
  // The cases share one copy of the profile, so each puts the original bytes back at its end. The
  // checks are EXPECT, not ASSERT, so that a failing case still reaches that write.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.needle);
    const fs::path file = profile / c.resource;
    const std::vector<uint8_t> original = ReadBytes(file);
    WriteBytes(file, WithReplaced(file, c.needle, c.replacement));
    const ToolResult json = Run({"inspect", file.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    // The parser rejects strings that are not valid UTF-8, so a raw byte let through would fail
    // here even if the surrounding text looked right.
    EXPECT_TRUE(nlohmann::json::accept(json.out)) << json.out.substr(0, 200);
    EXPECT_NE(json.out.find(c.shown), std::string::npos) << json.out.substr(0, 2000);
    const ToolResult text = Run({"inspect", file.string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    WriteBytes(file, original);
  }
}

TEST_F(HostileInspect, WhatIsNoResourceFileGetsOneLine) {
  fs::create_directories(Path("folder"));
  {
    // Sparse: one byte past the largest resource read.
    std::ofstream(Path("huge.res"), std::ios::binary).put('\0');
    // The temporary stream is closed at the end of its own statement, so the file exists and holds
    // its byte before resize_file, which needs an existing file, extends it.
    fs::resize_file(Path("huge.res"), scenario::kLargestResource + 1);
  }
  struct Case {
    std::string file;
    std::string expected;
  };
  // /dev/zero never reaches an end, so the size limit has to stop the reading itself. The huge.res
  // case gives only the start of the message, since the check looks for a substring.
  const std::vector<Case> cases = {
      {Path("folder").string(), Path("folder").string() + ": is a folder"},
      {kDemoProfile, kDemoProfile + ": is a folder"},
      {"/dev/zero", "/dev/zero: larger than the largest resource read (67108864 bytes)"},
      {Path("huge.res").string(), Path("huge.res").string() + ": larger than the largest"},
      {Path("none.res").string(), Path("none.res").string() + ": cannot open (no such file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The JSON option must not change how a failure is reported: both forms exit with 1 and put
    // the same single line on the error stream.
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"inspect", c.file};
      if (json) args.push_back("--json");
      const ToolResult r = Run(args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(IsOneLineError(r)) << r.err;
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
  }
}

// The other side of the limit tested with huge.res above: exactly kLargestResource bytes are
// accepted, one more is refused.
TEST_F(HostileInspect, ResourceAtTheLargestSizeIsRead) {
  {
    std::ofstream(Path("full.res"), std::ios::binary).put('\0');
    fs::resize_file(Path("full.res"), scenario::kLargestResource);
  }
  const ToolResult r = Run({"inspect", Path("full.res").string(), "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Parsing throws on output that is not JSON, which also fails the test.
  const nlohmann::json decoded = nlohmann::json::parse(r.out);
  EXPECT_EQ(decoded["size"], scenario::kLargestResource);
}

TEST_F(HostileInspect, PrintRefusesAnOversizedResource) {
  const fs::path profile = CopyOfDemoProfile("profile");
  // Only the length changes: the resource's own bytes stay at the front and zeros follow, so the
  // size is the reason left to refuse it.
  fs::resize_file(profile / "1001.res", scenario::kLargestResource + 1);
  const ToolResult chart = Run({"testchart", "-o", Path("chart.png").string(), "--size", "64x48"});
  // The print below needs this image; without the ASSERT its error could be about a missing chart
  // instead of the resource.
  ASSERT_EQ(chart.exitCode, 0) << chart.err;
  const ToolResult r = Run({"print", Path("chart.png").string(), "-o", Path("out").string(),
                            "--profile", profile.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(IsOneLineError(r)) << r.err;
  EXPECT_NE(r.err.find("resource 1001 in " + profile.string() + ": larger than the largest"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace pzn::tools_test
