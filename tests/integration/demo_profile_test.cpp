// Every row of the demo printer profile through the whole library: the
// colour-conversion sequence, a halftone instance of each mode the row
// serves, and pages of bands.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "api/memory_testing.h"
#include "scenario/scenario.h"

namespace pzn {
namespace {

using scenario::ProfileRow;

// The fixture reads the profile's rows anew for each test, while Jobs, Name and Coverage are
// helpers that the test bodies share.
class DemoProfile : public ::testing::Test {
 protected:
  DemoProfile() : store_(PZN_DEMO_PROFILE_DIR) {}
  void SetUp() override {
    rows_ = scenario::ReadRows(PZN_DEMO_PROFILE_DIR);
    // Without this check an empty profile would let the tests pass, since their loops over the
    // rows would run zero times.
    ASSERT_FALSE(rows_.empty()) << "demo profile not built in " << PZN_DEMO_PROFILE_DIR;
  }

  // One row per mode and resolution pair.
  std::vector<std::pair<ProfileRow, int>> Jobs() const {
    std::vector<std::pair<ProfileRow, int>> jobs;
    std::set<std::string> seen;
    for (const ProfileRow& row : rows_) {
      for (int mode : scenario::ModesOf(row)) {
        // The key leaves out engine and media, so the first row read for a pair such as
        // "7/720x720" stands for later rows that differ only in those.
        const std::string key =
            std::to_string(mode) + "/" + std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
        if (seen.insert(key).second) jobs.emplace_back(row, mode);
      }
    }
    return jobs;
  }

  static std::string Name(const ProfileRow& row, int mode) {
    return "mode " + std::to_string(mode) + " at " + std::to_string(row.hRes) + "x" +
           std::to_string(row.vRes) + " (" + row.engine + ", " + row.media + ")";
  }

  // Dots set in each plane, and dot positions per plane.
  static std::vector<double> Coverage(const scenario::HalftoneResult& ht, int width, int bits) {
    std::vector<double> coverage;
    // Rounds up to whole bytes: 200 dots of 2 bits take 50 bytes.
    const int bytes = (width * bits + 7) / 8;
    // The highest code a dot can hold: 1 at one bit, 3 at two bits.
    const int maxCode = (1 << bits) - 1;
    for (int p = 0; p < ht.planes; ++p) {
      double ink = 0;
      for (const auto& row : ht.output) {
        for (int b = 0; b < bytes; ++b) {
          // An output row holds its planes one after another, planeStride bytes apart.
          const uint8_t v = row[static_cast<size_t>(p) * ht.planeStride + b];
          // At two bits the shifts are 0, 2, 4 and 6. The order of dots within a byte does not
          // matter, because the codes are only summed.
          for (int k = 0; k < 8; k += bits) ink += (v >> k) & maxCode;
        }
      }
      // The result is a mean from 0 to 1, where 1 means that every dot has the highest code. At
      // two bits, a dot of code 1 counts as a third.
      coverage.push_back(ink / (static_cast<double>(maxCode) * width * ht.output.size()));
    }
    return coverage;
  }

  scenario::ResourceStore store_;
  std::vector<ProfileRow> rows_;
};

TEST_F(DemoProfile, EveryRowBuildsItsColourTable) {
  const int64_t live = memtest::LiveBlocks();
  for (const ProfileRow& row : rows_) {
    // One mode per row is enough here; the page tests below run the other modes.
    const int mode = scenario::ModesOf(row).front();
    scenario::CmResult cm = scenario::RunColourConversion(store_, row, mode, {});
    ASSERT_EQ(cm.rc, RC_OK) << Name(row, mode) << ": " << scenario::ResultName(cm.rc)
                            << " at resource " << cm.failedResource;
    // The table is reached through the instance, so it is checked before CmDelete.
    const CmLut* lut = CmGetLut(cm.instance);
    EXPECT_NE(lut->gridData, nullptr);
    EXPECT_EQ(lut->profileId, row.profileId);
    EXPECT_EQ(CmDelete(cm.instance), RC_OK);
  }
  EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST_F(DemoProfile, EveryModeAndResolutionHalftonesAPage) {
  const int64_t live = memtest::LiveBlocks();
  for (const auto& [row, mode] : Jobs()) {
    scenario::CmResult cm = scenario::RunColourConversion(store_, row, mode, {});
    ASSERT_EQ(cm.rc, RC_OK) << Name(row, mode);
    const scenario::Page page = scenario::MakeTestPage(mode, row, 200, 12);
    const scenario::HalftoneResult ht =
        scenario::RunHalftone(store_, row, mode, CmGetLut(cm.instance), page);
    // A failed halftone call is recorded without leaving the test, so the instance is still
    // deleted and the remaining jobs still run.
    EXPECT_EQ(ht.rc, RC_OK) << Name(row, mode) << ": " << ht.failedCall << " "
                            << scenario::ResultName(ht.rc);
    if (ht.rc == RC_OK) {
      // The test page holds white, ramps and solid ink: every plane prints
      // something, and none prints everywhere.
      const std::vector<double> coverage = Coverage(ht, page.width, row.bits);
      for (size_t p = 0; p < coverage.size(); ++p) {
        EXPECT_GT(coverage[p], 0.0) << Name(row, mode) << ", plane " << p;
        EXPECT_LT(coverage[p], 0.95) << Name(row, mode) << ", plane " << p;
      }
    }
    EXPECT_EQ(CmDelete(cm.instance), RC_OK);
  }
  EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST_F(DemoProfile, BlankPaperPrintsNoDot) {
  for (const auto& [row, mode] : Jobs()) {
    scenario::CmResult cm = scenario::RunColourConversion(store_, row, mode, {});
    ASSERT_EQ(cm.rc, RC_OK) << Name(row, mode);
    scenario::Page page = scenario::MakeTestPage(mode, row, 64, 4);
    const bool inkAxes = page.bytesPerDot >= 4;  // 255 is blank on colour axes
    for (auto& r : page.rows) std::fill(r.begin(), r.end(), inkAxes ? 255 : 0);
    const scenario::HalftoneResult ht =
        scenario::RunHalftone(store_, row, mode, CmGetLut(cm.instance), page);
    ASSERT_EQ(ht.rc, RC_OK) << Name(row, mode);
    // Exact comparison works because the sum is built from whole codes: a single set bit makes it
    // greater than zero.
    for (double c : Coverage(ht, page.width, row.bits)) EXPECT_EQ(c, 0.0) << Name(row, mode);
    CmDelete(cm.instance);
  }
}

}  // namespace
}  // namespace pzn
