// Registration of the benchmark families on a built profile.
#pragma once

#include <vector>

#include "engines/shared/simd_target.h"
#include "scenario/scenario.h"

namespace pzn::bench {

// "band/mode<m>/<h>x<v>/<input>" for every mode and resolution pair of the
// profile, each run in alternating slices with the baseline at the same
// width and page. The engines run their kernels with simdTarget; with
// versusPlain each pair also runs the same job on the plain code, and the
// row reports the ratio of the two.
void RegisterBandBenchmarks(scenario::ResourceStore& store,
                            const std::vector<scenario::ProfileRow>& rows, SimdTarget simdTarget,
                            bool versusPlain);

// Prints a digest of the output of the first bands of every band benchmark
// page, so that a change to an engine can be shown to keep every bit.
void PrintBandDigests(scenario::ResourceStore& store, const std::vector<scenario::ProfileRow>& rows,
                      SimdTarget simdTarget);

// "cm/<engine>/<h>x<v>", "resources/mode<m>/<h>x<v>" and "resample_lut/...".
void RegisterSetupBenchmarks(scenario::ResourceStore& store,
                             const std::vector<scenario::ProfileRow>& rows);

}  // namespace pzn::bench
