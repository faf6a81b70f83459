/*
 * Checks how a caller's pixel repeat is divided between the row loop and a later replication, and
 * that a buffer is allocated only when replication is needed.
 */
#include "engines/threesize/setup/replication.h"

#include <gtest/gtest.h>

#include <memory>

#include "T_pzn73q.h"
#include "api/memory.h"
#include "engines/threesize/setup/tables.h"

namespace pzn::threesize {
namespace {

TEST(SetUpReplication, SplitsTheRepeatIntoLoopAndCopies) {
  struct Case {
    int32_t pixelRepeat;
    int32_t loopRepeat;
    int32_t replicate;
  };
  // An even number of dots is built from pairs and an odd one from single dots: repeat 5 means 6
  // dots, 2 x 3, while repeat 4 means 5 dots, 1 x 5. Repeats up to 1 pass through unchanged.
  const Case cases[] = {{-1, -1, 1}, {0, 0, 1}, {1, 1, 1}, {2, 0, 3},
                        {3, 1, 2},   {4, 0, 5}, {5, 1, 3}};
  for (const Case& c : cases) {
    auto instance = std::make_unique<HalftoneInstance>();
    instance->params.pixelRepeat = c.pixelRepeat;
    instance->params.rowWidth = 101;
    instance->replicate = 1;
    ASSERT_EQ(SetUpReplication(instance.get()), RC_OK);
    EXPECT_EQ(instance->params.pixelRepeat, c.loopRepeat) << c.pixelRepeat;
    EXPECT_EQ(instance->replicate, c.replicate) << c.pixelRepeat;
    // Each input pixel still covers pixelRepeat + 1 dots.
    EXPECT_EQ((c.loopRepeat + 1) * c.replicate, c.pixelRepeat + 1);
    const MemBlock& buffer = instance->blocks[kReplicationSlot];
    if (c.replicate == 1) {
      EXPECT_EQ(buffer.handle, 0u);
    } else {
      EXPECT_EQ(buffer.size, 101);  // one byte per pixel, width bytes
      ASSERT_NE(buffer.ptr, nullptr);
      // The instance is a bare struct here, not made by HalftoneNew, so the test has to release
      // the buffer itself.
      EXPECT_EQ(ReleaseLocked(buffer.handle), RC_OK);
    }
  }
}

}  // namespace
}  // namespace pzn::threesize
