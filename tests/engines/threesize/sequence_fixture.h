// A three-size instance driven through the public interface: a colour table
// record, a parameter block and a store of the resources it asks for.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "T_pzn73q.h"
#include "resources.h"
#include "support/halftone_records.h"

namespace pzn::threesize::testing {

constexpr int32_t kIdListNumber = 50;
constexpr int32_t kFirstDataNumber = 100;
constexpr int32_t kSplitTableNumber = 300;
// Pattern matrix numbers by ResourceIdList entry (1 square, 2 wide, 3 very
// wide, 4 tall).
constexpr int32_t kMatrixNumbers[5] = {-1, 201, 202, 203, 204};

// Amounts of each dot size for level i, adding up to i: small dots first,
// then medium, then large.
inline SplitEntry RampEntry(int level) {
  const int small = level < 85 ? level : 85;
  const int medium = level < 85 ? 0 : (level < 170 ? level - 85 : 85);
  const int large = level < 170 ? 0 : level - 170;
  return SplitEntry{static_cast<uint8_t>(small), static_cast<uint8_t>(medium),
                    static_cast<uint8_t>(large)};
}

inline std::vector<SplitEntry> RampEntries() {
  std::vector<SplitEntry> entries(256);
  for (int i = 0; i < 256; ++i) entries[i] = RampEntry(i);
  return entries;
}

// A 16 x 16 matrix whose cells take every low byte once (bit-reversed
// interleave of row and column).
inline Bytes DispersedMatrix() {
  std::vector<uint16_t> cells(256);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int v = x ^ y;
      int interleaved = 0;
      for (int bit = 0; bit < 4; ++bit) {
        interleaved |= ((v >> bit) & 1) << (7 - 2 * bit);
        interleaved |= ((y >> bit) & 1) << (6 - 2 * bit);
      }
      cells[16 * y + x] = static_cast<uint16_t>(interleaved | 0x100 * x);
    }
  }
  return PatternMatrix(16, 16, cells);
}

struct SequenceSetup {
  HalftoneParams params{};
  std::unique_ptr<CmLut> lut = std::make_unique<CmLut>();
  std::map<int32_t, Bytes> store;

  SequenceSetup(int32_t hRes, int32_t vRes, int32_t rowWidth = 256, int32_t pixelRepeat = 0) {
    params = pzn::testing::ThreeSizeParams()
                 .Resolution(hRes, vRes)
                 .RowWidth(rowWidth)
                 .PixelRepeat(pixelRepeat);
    // Only the black duty factor is read by this engine.
    *lut = pzn::testing::LutBuilder()
               .DutyFactors(0.0f, 0.0f, 0.0f, 1.0f)
               .DutyPercent(100, 100)
               .FallingGrayToBlack()
               .Resources(kIdListNumber, kSplitTableNumber);
    store[kIdListNumber] = IdList({kFirstDataNumber, kMatrixNumbers[1], kMatrixNumbers[2],
                                   kMatrixNumbers[3], kMatrixNumbers[4]});
    store[kFirstDataNumber] = Bytes{0};
    for (int entry = 1; entry <= 4; ++entry) store[kMatrixNumbers[entry]] = DispersedMatrix();
    store[kSplitTableNumber] = SplitTable(RampEntries());
  }

  // Mode 3: pixelRepeat -1 with the extension tag and modeSelect 1.
  void SelectMode3() {
    params = pzn::testing::ParamsBuilder(params)
                 .PixelRepeat(-1)
                 .ExtensionTag(pzn::testing::kThreeSizeExtensionTag)
                 .ModeSelect(1);
  }

  int32_t Create(HalftoneInstance** instance) const {
    const HalftoneLuts luts{lut.get(), nullptr};
    int32_t first = 0;
    const int32_t rc = HalftoneNew(&params, &luts, 0, &first, instance);
    if (rc == RC_OK) {
      EXPECT_EQ(first, kIdListNumber);
    }
    return rc;
  }

  struct Fed {
    int32_t result;  // of the last step
    int steps;       // steps taken
    int32_t next;    // last number written through nextResource
  };

  // Feeds the resources asked for until -1 or a failure.
  Fed Feed(HalftoneInstance* instance, bool bounded = true) const {
    Fed fed{RC_OK, 0, kIdListNumber};
    while (fed.next != -1) {
      const auto found = store.find(fed.next);
      if (found == store.end()) {
        ADD_FAILURE() << "resource " << fed.next << " asked for";
        fed.result = RC_BAD_RESOURCE;
        return fed;
      }
      const Bytes& data = found->second;
      ++fed.steps;
      fed.result = bounded ? HalftoneSetResourceEx(instance, data.data(),
                                                   static_cast<uint32_t>(data.size()), &fed.next)
                           : HalftoneSetResource(instance, data.data(), &fed.next);
      if (fed.result != RC_OK) break;
    }
    return fed;
  }
};

}  // namespace pzn::threesize::testing
