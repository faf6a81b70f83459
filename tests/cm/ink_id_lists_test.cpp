/*
 * TransformIds is checked against results worked out by hand for its three operations: a plain
 * copy, a shift of the list toward a mean of 50, and a scaling around it. The Transform helper
 * sizes the output to match the input and returns it. Results are stored as bytes, so those
 * outside 0 to 255 wrap.
 */
#include "cm/ink_control/ink_id_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace pzn {
namespace {

std::vector<uint8_t> Transform(IdOperation operation, std::vector<uint8_t> values) {
  // The 0xAA filling makes an entry that was not written show up as a wrong value.
  std::vector<uint8_t> out(values.size(), 0xAA);
  TransformIds(operation, values.data(), static_cast<int32_t>(values.size()), out.data());
  return out;
}

// For n numbers, d = (n / 2 + 50 x n - sum) / n, where the n / 2 is for rounding. Truncation
// toward zero makes a falling shift come up short: three 60s end at 51, not 50.
TEST(InkIdLists, AddToMeanWorkedNumbers) {
  // d = (1 + 150 - 150) / 3 = 0.
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {40, 50, 60}), (std::vector<uint8_t>{40, 50, 60}));
  // d = (1 + 150 - 180) / 3 = -29 / 3 = -9, truncated toward zero.
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {60, 60, 60}), (std::vector<uint8_t>{51, 51, 51}));
  // d = (2 + 200 - 4) / 4 = 198 / 4 = 49.
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {1, 1, 1, 1}),
            (std::vector<uint8_t>{50, 50, 50, 50}));
}

TEST(InkIdLists, AddToMeanWrapsModulo256) {
  // d = (0 + 50 - 0) / 1 = 50 added to 0; and with a list mean far above
  // 50 the negative shift wraps below 0: d = (0 + 50 - 250) / 1 = -200.
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {0}), (std::vector<uint8_t>{50}));
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {250}), (std::vector<uint8_t>{50}));
  // {10, 250}: d = (1 + 100 - 260) / 2 = -79; 10 - 79 = -69 -> 187.
  EXPECT_EQ(Transform(IdOperation::kAddToMean, {10, 250}), (std::vector<uint8_t>{187, 171}));
}

// Here d is how far the mean lies above 50, and each v becomes ((v - d + 50) x (100 + d) + 50) /
// 100 - 50. Both divisions truncate toward zero.
TEST(InkIdLists, ScaleToMeanWorkedNumbers) {
  // d = (180 - 150) / 3 = 10; ((60 - 10 + 50) x 110 + 50) / 100 - 50 = 60.
  EXPECT_EQ(Transform(IdOperation::kScaleToMean, {60, 60, 60}), (std::vector<uint8_t>{60, 60, 60}));
  // {40, 80}: d = (120 - 100) / 2 = 10; 40 -> (80 x 110 + 50) / 100 - 50 = 38;
  // 80 -> (120 x 110 + 50) / 100 - 50 = 82.
  EXPECT_EQ(Transform(IdOperation::kScaleToMean, {40, 80}), (std::vector<uint8_t>{38, 82}));
  // {20, 30}: d = (50 - 100) / 2 = -25; 20 -> (95 x 75 + 50) / 100 - 50 = 21;
  // 30 -> (105 x 75 + 50) / 100 - 50 = 29.
  EXPECT_EQ(Transform(IdOperation::kScaleToMean, {20, 30}), (std::vector<uint8_t>{21, 29}));
  // {0, 250}: d = 75; 0 -> (-25 x 175 + 50) / 100 = -43 (toward zero), - 50
  // = -93 -> 163; 250 -> (225 x 175 + 50) / 100 - 50 = 344 -> 88.
  EXPECT_EQ(Transform(IdOperation::kScaleToMean, {0, 250}), (std::vector<uint8_t>{163, 88}));
}

TEST(InkIdLists, CopyAndEmptyLists) {
  EXPECT_EQ(Transform(IdOperation::kCopy, {7, 99, 0}), (std::vector<uint8_t>{7, 99, 0}));
  // With a count of 0 there is no mean to divide out, and both marker bytes must survive.
  for (const IdOperation operation :
       {IdOperation::kCopy, IdOperation::kAddToMean, IdOperation::kScaleToMean}) {
    uint8_t out[2] = {0xAA, 0xBB};
    const uint8_t in[2] = {1, 2};
    TransformIds(operation, in, 0, out);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[1], 0xBB);
  }
}

}  // namespace
}  // namespace pzn
