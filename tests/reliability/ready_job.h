// A demo-profile job run up to banding: the colour-conversion instance and a
// halftone instance whose resource sequence has ended. Both are deleted with
// the object.
#pragma once

#include <cstdint>

#include "reliability/demo_jobs.h"

namespace pzn::reliability {

class ReadyJob {
 public:
  // rowWidth is the caller's value; the band limit is one more.
  ReadyJob(const Job& job, int32_t rowWidth);
  ~ReadyJob();
  ReadyJob(const ReadyJob&) = delete;
  ReadyJob& operator=(const ReadyJob&) = delete;

  // RC_OK when both sequences ended with -1.
  int32_t setupResult() const { return setupResult_; }
  HalftoneInstance* halftone() const { return halftone_; }
  const Job& job() const { return job_; }

 private:
  Job job_;
  int32_t setupResult_ = RC_OK;
  CmInstance* cm_ = nullptr;
  HalftoneInstance* halftone_ = nullptr;
};

}  // namespace pzn::reliability
