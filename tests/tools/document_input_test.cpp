// PDF and PostScript inputs: every page rendered at the engine's
// resolution, one pixel per dot, into a directory of its own.
#include <stdlib.h>

#include <cstdio>

#include "icc_fixtures.h"
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

// A PDF of pages 36 x 18 points (half an inch by a quarter), each with the
// given content stream, its cross-reference table at the right offsets.
std::vector<uint8_t> Pdf(const std::vector<std::string>& pageContents) {
  // Object numbers follow from the order of the pushes: 1 is the catalog, 2 the page list, and
  // page p (from 0) takes 3 + 2p for itself and 4 + 2p for its content. Two pages give objects 3
  // to 6 and the kids "3 0 R 5 0 R ". A push out of this order would break the references.
  const int pages = static_cast<int>(pageContents.size());
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int p = 0; p < pages; ++p) kids += std::to_string(3 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int p = 0; p < pages; ++p) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 36 18] /Contents " +
                      std::to_string(4 + 2 * p) + " 0 R >>");
    // The length counts the content alone, without the line break put before endstream.
    objects.push_back("<< /Length " + std::to_string(pageContents[p].size()) + " >>\nstream\n" +
                      pageContents[p] + "\nendstream");
  }
  std::string text = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the object's first byte. The first
    // offset is 9, the length of the header line.
    offsets.push_back(text.size());
    text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = text.size();
  // The table has one entry more than there are objects, because entry 0 is the head of the free
  // list. The trailer's size counts it too.
  text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // A cross-reference entry must be exactly 20 bytes, which is why a space stands before the
    // line break: 10 digits, a space, 5 digits, a space, the letter n, a space and the break. The
    // buffer also has room for the terminating zero.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    text += entry;
  }
  text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> Text(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Adds up the counts of all dot sizes, so a large dot weighs no more than a small one and the sum
// can be compared with a number of pixels.
int64_t Dots(const nlohmann::json& plane) {
  int64_t dots = 0;
  for (const auto& [size, count] : plane["dot_counts"].items()) dots += count.get<int64_t>();
  return dots;
}

// Points TMPDIR at an empty directory inside the test's own area for the length of each test, so
// that TempIsEmpty can show whether a run left rendered pages behind. The earlier value is put
// back afterwards, since the environment belongs to the whole process.
class DocumentInput : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The rendered pages go under a temporary directory of this test's own.
    temp_ = Path("temp");
    fs::create_directories(temp_);
    const char* old = std::getenv("TMPDIR");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    oldTemp_ = old != nullptr ? old : "";
    // Kept apart from the value, so that a variable set to an empty string is not mistaken for one
    // that was unset.
    hadTemp_ = old != nullptr;
    setenv("TMPDIR", temp_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTemp_) {
      setenv("TMPDIR", oldTemp_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    ToolTest::TearDown();
  }
  bool TempIsEmpty() const { return fs::is_empty(temp_); }

  fs::path temp_;
  std::string oldTemp_;
  bool hadTemp_ = false;
};

TEST_F(DocumentInput, PdfPagesAreRenderedOnePixelPerDot) {
  // Page 1 black on its left half, page 2 red on its right half.
  WriteBytes(Path("two.pdf"), Pdf({"0 0 0 rg 0 0 18 18 re f", "1 0 0 rg 18 0 18 18 re f"}));
  const ToolResult r = Run(
      {"print", Path("two.pdf").string(), "-o", Path("out").string(), "--resolution", "1440x720"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(TempIsEmpty());
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const fs::path dir = Path("out") / (page == 1 ? "page-0001" : "page-0002");
    const nlohmann::json job = ReadJson(dir / "job.json");
    // Half an inch at 1440 dpi across, a quarter inch at 720 down.
    EXPECT_EQ(job["input"]["width"], 720);
    EXPECT_EQ(job["input"]["height"], 180);
    EXPECT_EQ(job["input"]["file"], Path("two.pdf").string() + " page " + std::to_string(page));
    EXPECT_TRUE(fs::exists(dir / "preview.png"));
  }
  // Red takes no cyan; magenta covers the red half, 360 x 180 dots.
  const nlohmann::json red = ReadJson(Path("out") / "page-0002" / "job.json");
  for (const auto& plane : red["planes"]) {
    SCOPED_TRACE(plane["ink"]);
    if (plane["ink"] == "cyan") {
      EXPECT_EQ(Dots(plane), 0);
    }
    if (plane["ink"] == "magenta") {
      // The red half is 18 points wide, a quarter inch or 360 dots at 1440 dpi, and 180 dots high:
      // 64800 pixels. At least nine tenths of them, more than 58320, must carry a dot, and one dot
      // per pixel is the upper limit.
      EXPECT_GT(Dots(plane), 360 * 180 * 9 / 10);
      EXPECT_LE(Dots(plane), 360 * 180);
    }
  }
  EXPECT_GT(Dots(ReadJson(Path("out") / "page-0001" / "job.json")["planes"][3]), 0);
}

TEST_F(DocumentInput, PagesChooseWhichPagesArePrinted) {
  WriteBytes(Path("three.pdf"),
             Pdf({"0 g 0 0 9 9 re f", "0.5 g 0 0 9 9 re f", "0 g 0 0 36 18 re f"}));
  WriteBytes(Path("three.ps"),
             Text("%!PS\n0 0 9 9 rectfill showpage\n0.5 setgray 0 0 9 9 rectfill showpage\n"
                  "0 0 9 9 rectfill showpage\n"));
  struct Case {
    const char* document;
    const char* pages;
    std::vector<std::string> expected;
  };
  // The page choices cover a single page, an open end, a closed range and a range that runs past
  // the last page: 3-9 of three pages prints page 3 alone. Directories keep the page's number in
  // the document, so printing starts at page-0002 when page 1 is left out.
  const Case cases[] = {
      {"three.pdf", "2", {"page-0002"}},
      {"three.pdf", "2-", {"page-0002", "page-0003"}},
      {"three.pdf", "1-2", {"page-0001", "page-0002"}},
      {"three.ps", "2-3", {"page-0002", "page-0003"}},
      {"three.ps", "3-9", {"page-0003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.document) + " " + c.pages);
    const fs::path out = Path(std::string("out-") + c.document + "-" + c.pages);
    const ToolResult r = Run({"print", Path(c.document).string(), "-o", out.string(), "--pages",
                              c.pages, "--engine", "gray"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) {
      written.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.expected);
    // The gray engine gets gray pages.
    EXPECT_EQ(ReadJson(out / c.expected[0] / "job.json")["input"]["colour_space"], "gray");
  }
  EXPECT_TRUE(TempIsEmpty());
}

TEST_F(DocumentInput, DocumentsBesideImagesGetADirectoryEach) {
  WriteBytes(Path("doc.pdf"), Pdf({"0 g 0 0 9 9 re f"}));
  // A 4 x 4 gray image: the header, then 16 bytes of value 128.
  WriteBytes(Path("gray.pgm"), Text("P5 4 4 255\n" + std::string(16, '\x80')));
  const ToolResult r = Run(
      {"print", Path("doc.pdf").string(), Path("gray.pgm").string(), "-o", Path("out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With several inputs each gets a directory named after its file without the extension. The
  // document's page directories go inside its own, while the image's job lies directly in its
  // directory.
  EXPECT_TRUE(fs::exists(Path("out") / "doc" / "page-0001" / "job.json"));
  EXPECT_TRUE(fs::exists(Path("out") / "gray" / "job.json"));
}

TEST_F(DocumentInput, PagesAreRenderedInTheColourModelTheyGoTo) {
  WriteBytes(Path("red.pdf"), Pdf({"1 0 0 rg 0 0 36 18 re f"}));
  WriteBlackOnlyProfile(Path("black.icc").string());
  const std::string icc = Path("black.icc").string();
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* space;
  };
  // The same red page is printed each time, so the colour space reported for the input depends on
  // the options alone.
  const Case cases[] = {
      {"photo", {}, "rgb"},
      {"four-ink", {"--engine", "cmyk"}, "rgb"},
      {"single-ink", {"--engine", "gray"}, "gray"},
      // A CMYK input profile describes the pages, so they are CMYK.
      {"cmyk profile", {"--input-icc", icc, "--output-icc", icc}, "cmyk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = Path(std::string("out-") + c.name);
    std::vector<std::string> args = {"print", Path("red.pdf").string(), "-o", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadJson(out / "page-0001" / "job.json")["input"]["colour_space"], c.space);
  }
}

TEST_F(DocumentInput, FaultsAreOneLineNamingTheDocument) {
  WriteBytes(Path("one.ps"), Text("%!PS\n0 0 9 9 rectfill showpage\n"));
  WriteBytes(Path("broken.pdf"), Text("%PDF-1.4\nnot a document\n"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string pathVariable;  // PATH for the run; empty: unchanged
    const char* says;
  };
  // Each document path is the second argument, which the check on args[1] below relies on. In the
  // last case the document has one page and page 4 is asked for; the message gives the single
  // number as the range 4-4.
  const Case cases[] = {
      {"no Ghostscript",
       {"print", Path("one.ps").string(), "-o", Path("a").string()},
       "/nonexistent",
       "Ghostscript"},
      {"broken",
       {"print", Path("broken.pdf").string(), "-o", Path("b").string()},
       "",
       "rendered no pages"},
      {"past the end",
       {"print", Path("one.ps").string(), "-o", Path("c").string(), "--pages", "4"},
       "",
       "no pages of --pages 4-4"},
  };
  // Copied before the first change of PATH, as the value is needed again after every run.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.pathVariable.empty()) setenv("PATH", c.pathVariable.c_str(), 1);
    const ToolResult r = Run(c.args);
    // Put back straight after the run, so that the next case can find Ghostscript again.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(IsOneLineError(r)) << r.err;
    EXPECT_NE(r.err.find(c.args[1]), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Failed runs must clear up their temporary files as well.
  EXPECT_TRUE(TempIsEmpty());
  // Page numbers start at 1 and a range may not run backwards. These choices must be refused
  // before the output directory is made.
  for (const char* pages : {"0", "3-1", "x", "2-y"}) {
    SCOPED_TRACE(pages);
    const ToolResult r =
        Run({"print", Path("one.ps").string(), "-o", Path("d").string(), "--pages", pages});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--pages"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("d")));
  }
}

}  // namespace
}  // namespace pzn::tools_test
