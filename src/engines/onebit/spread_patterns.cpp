/*
 * Looks up the constant spread pattern for a dot's class. The two Choose functions first derive
 * the class from the level, the decision and the limits, then hand it to PatternOf, which returns
 * a reference to a pattern that is never copied.
 */
#include "engines/onebit/spread_patterns.h"

namespace pzn::mode11 {

const SpreadPattern& PatternOf(SquareClass spreadClass) {
  // The enumerator's value is the index, so this list must keep the order of SquareClass.
  static constexpr const SpreadPattern* kPatterns[] = {&kS1,     &kS2,    &kS3Even, &kS3Odd, &kS4,
                                                       &kS5Even, &kS5Odd, &kS6Even, &kS6Odd};
  return *kPatterns[static_cast<int>(spreadClass)];
}

const SpreadPattern& PatternOf(WideClass spreadClass) {
  static constexpr const SpreadPattern* kPatterns[] = {&kW1, &kW2, &kW3, &kW4, &kW5, &kW6};
  return *kPatterns[static_cast<int>(spreadClass)];
}

const SpreadPattern& ChooseSquarePattern(int32_t level, bool dot, uint16_t matrixCell,
                                         const int32_t limits[4]) {
  return PatternOf(ChooseSquareClass(level, dot, matrixCell, limits));
}

const SpreadPattern& ChooseWidePattern(int32_t level, bool dot, uint16_t, const int32_t limits[4]) {
  return PatternOf(ChooseWideClass(level, dot, limits));
}

}  // namespace pzn::mode11
