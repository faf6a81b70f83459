/*
 * Runs the colour conversion, then builds a halftone instance on its table and feeds it resources
 * by number until it asks for -1. The first failing step ends the setup and leaves its code in
 * setupResult_.
 */
#include "reliability/ready_job.h"

namespace pzn::reliability {

ReadyJob::ReadyJob(const Job& job, int32_t rowWidth) : job_(job) {
  scenario::ResourceStore store(DemoProfileDir());
  scenario::CmResult cm = scenario::RunColourConversion(store, job.row, job.mode, job.options);
  // Stored before the result is checked, so an instance that comes back with a failure is still
  // deleted by the destructor.
  cm_ = cm.instance;
  setupResult_ = cm.rc;
  if (setupResult_ != RC_OK) return;

  const HalftoneParams params = BandParams(job, rowWidth);
  const HalftoneLuts luts{CmGetLut(cm_), job.secondTable ? CmGetLut(cm_) : nullptr};
  int32_t next = -1;
  setupResult_ = HalftoneNew(&params, &luts, 0, &next, &halftone_);
  if (setupResult_ != RC_OK) {
    halftone_ = nullptr;
    return;
  }
  while (next != -1 && setupResult_ == RC_OK) {
    const std::vector<uint8_t>* bytes = store.Get(next);
    setupResult_ = bytes == nullptr
                       ? RC_BAD_RESOURCE
                       : HalftoneSetResourceEx(halftone_, bytes->data(),
                                               static_cast<uint32_t>(bytes->size()), &next);
  }
}

ReadyJob::~ReadyJob() {
  if (halftone_ != nullptr) HalftoneDelete(halftone_);
  if (cm_ != nullptr) CmDelete(cm_);
}

}  // namespace pzn::reliability
