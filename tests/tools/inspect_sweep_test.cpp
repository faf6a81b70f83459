/*
 * Writes shortened and altered copies of each demo resource into the test's own directory, under
 * the original file name and beside a copy of the manifest, and runs inspect on each. The demo
 * profile itself is only read.
 */
#include "tool_runner.h"

namespace pzn::tools_test {
namespace {

class InspectSweep : public ToolTest {};

// Cut short anywhere, or with a header byte changed, every demo resource
// decodes or is refused with one line; inspect never crashes.
TEST_F(InspectSweep, EveryCutAndChangedHeaderIsDecodedOrRefused) {
  const nlohmann::json manifest = ReadJson(fs::path(kDemoProfile) / "profile.manifest.json");
  fs::copy_file(fs::path(kDemoProfile) / "profile.manifest.json", Path("profile.manifest.json"));
  int runs = 0;
  for (const auto& [name, kind] : manifest["resources"].items()) {
    const std::vector<uint8_t> original = ReadBytes(fs::path(kDemoProfile) / (name + ".res"));
    const fs::path file = Path(name + ".res");
    std::vector<std::vector<uint8_t>> variants;
    const size_t size = original.size();
    for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{15}, size_t{23}, size_t{31},
                       size_t{75}, size / 3, size - 1}) {
      // Drops cuts that would not shorten the file, including size - 1 of an empty one, which
      // wraps to a huge value.
      if (cut < size)
        variants.emplace_back(original.begin(),
                              original.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    for (size_t at : {size_t{0}, size_t{1}, size_t{4}, size_t{15}, size_t{18}, size_t{20},
                      size_t{24}, size_t{72}}) {
      if (at >= size) continue;
      std::vector<uint8_t> changed = original;
      // XOR with a nonzero value changes the byte whatever it held: 0x00 becomes 0xA5.
      changed[at] ^= 0xA5;
      variants.push_back(changed);
    }
    for (const std::vector<uint8_t>& bytes : variants) {
      WriteBytes(file, bytes);
      const ToolResult r = Run({"inspect", file.string()});
      EXPECT_TRUE(r.exitCode == 0 || IsOneLineError(r))
          << name << " " << bytes.size() << " bytes: " << r.exitCode << " " << r.err;
      ++runs;
    }
  }
  // A resource yields at most 9 cuts and 8 changes, so passing 350 takes at least 21 resources.
  EXPECT_GT(runs, 350);
}

}  // namespace
}  // namespace pzn::tools_test
