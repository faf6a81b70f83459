// Feeds a colour-conversion instance the resources it asks for, by number.
#pragma once

#include <map>
#include <vector>

#include "T_pzn73q.h"
#include "cm/cm_fixtures.h"

namespace pzn::testing {

struct SequenceRun {
  CmInstance* instance = nullptr;
  int32_t result = RC_OK;
  std::vector<int32_t> asked;  // every number written, 0 first
};

// Creates the instance and hands in store[number] for every number asked
// until -1, a failure or a number the store lacks. bounded chooses
// CmSetResourceEx with each resource's exact size.
inline SequenceRun RunSequence(const CmSettings& settings, const HalftoneParams& params,
                               const std::map<int32_t, Bytes>& store, bool bounded = true) {
  SequenceRun run;
  int32_t next = -2;
  run.result = CmNew(&settings, &params, 0, &next, &run.instance);
  run.asked.push_back(next);
  if (run.result != RC_OK) {
    run.instance = nullptr;
    return run;
  }
  while (next != -1) {
    const auto found = store.find(next);
    if (found == store.end()) return run;
    const Bytes& resource = found->second;
    run.result = bounded ? CmSetResourceEx(run.instance, resource.data(),
                                           static_cast<uint32_t>(resource.size()), &next)
                         : CmSetResource(run.instance, resource.data(), &next);
    run.asked.push_back(next);
    if (run.result != RC_OK) return run;
  }
  return run;
}

}  // namespace pzn::testing
