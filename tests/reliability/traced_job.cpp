/*
 * Drives one job from CmNew through both resource loops to the bands, with a Recorder around each
 * library call that can fail, which appends a TracedCall to the trace. The job body runs on a
 * worker thread and shares the two instance pointers with the caller, which joins the worker and
 * then records the deletes. An early return from the body leaves completed false and output empty,
 * but the deletes and the final block count still happen.
 */
#include "reliability/traced_job.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "reliability/leak_check.h"

namespace pzn::reliability {
namespace {

constexpr int kPageWidth = 64;
constexpr int kPageHeight = 4;
constexpr int kIndexResource = 0;
// The ink index table of an old profile sits at its block's base + 900.
constexpr int kInkIndexInBlock = 900;

std::array<int64_t, 4> OpCounts() {
  // Ops() indexes these arrays with the numeric value of an Op, so the order here has to match the
  // enum.
  return {memtest::Calls(memtest::Op::Allocate), memtest::Calls(memtest::Op::Lock),
          memtest::Calls(memtest::Op::Unlock), memtest::Calls(memtest::Op::Free)};
}

class Recorder {
 public:
  explicit Recorder(Trace& trace) : trace_(trace) {}

  int32_t Call(CallKind kind, std::string label, const std::function<int32_t()>& call) {
    TracedCall record{kind, std::move(label)};
    record.opsBefore = OpCounts();
    record.liveBefore = memtest::LiveBlocks();
    // Nothing but the call itself sits between the two snapshots, so their differences belong to
    // it alone. A failing call is recorded like any other before its code is returned.
    record.rc = call();
    record.opsAfter = OpCounts();
    record.liveAfter = memtest::LiveBlocks();
    trace_.calls.push_back(record);
    return record.rc;
  }

 private:
  Trace& trace_;
};

bool PairedRows(int mode) { return mode == 7 || mode == 8 || mode == 10; }
int PlanesOf(int mode) { return mode == 7 || mode == 8 ? 7 : (mode == 10 ? 4 : 1); }

}  // namespace

TracedJob::TracedJob(const Job& job)
    : job_(job),
      store_(DemoProfileDir()),
      page_(
          scenario::MakeTestPage(job.mode, job.row, kPageWidth * ValuesPerDot(job), kPageHeight)) {
  // Attribute bytes other than 0x55 select the secondary table.
  if (job.secondTable) {
    for (size_t i = 2; i < page_.attributes.size(); i += 3) page_.attributes[i] = 0xAA;
  }
}

Trace TracedJob::Run(bool mayKeepBlocks) {
  Trace trace;
  trace.liveAtStart = memtest::LiveBlocks();
  Recorder recorder(trace);
  CmInstance* cm = nullptr;
  HalftoneInstance* halftone = nullptr;

  const auto runJob = [&] {
    CmSettings settings = scenario::SettingsFor(job_.row);
    const HalftoneParams cmParams = scenario::ParamsFor(job_.row, job_.mode, 0);
    OptionPair pairs[2] = {};
    int32_t pairCount = 0;
    if (!job_.options.inkIds.empty()) pairs[pairCount++] = {512, job_.options.inkIds.data()};
    int32_t outputScale = job_.options.outputScale;
    if (outputScale != 1024) pairs[pairCount++] = {768, &outputScale};
    // OptionList ends in its pairs, so the buffer adds room for two more behind it. The list, the
    // pairs' targets and outputScale are locals of this body and outlive every call made in it.
    std::vector<uint8_t> listBytes(sizeof(OptionList) + sizeof pairs);
    auto* list = reinterpret_cast<OptionList*>(listBytes.data());
    list->count = pairCount;
    std::copy(pairs, pairs + pairCount, list->pairs);
    // With no ink ids and a scale of 1024 no pair is added, and the settings carry a null list
    // instead of an empty one.
    settings.options = pairCount > 0 ? list : nullptr;

    int32_t next = -1;
    if (recorder.Call(CallKind::CmNew, "CmNew",
                      [&] { return CmNew(&settings, &cmParams, 0, &next, &cm); }) != RC_OK) {
      // Cleared so that the delete after the join skips an instance whose creation failed. A
      // failure in a later step keeps the pointer, and the instance is deleted.
      cm = nullptr;
      return;
    }
    while (next != -1) {
      const std::vector<uint8_t>* bytes = store_.Get(next);
      if (bytes == nullptr) return;
      // Number 4900 leaves 900 and counts as an index step, while 4950 leaves 950 and does not.
      // The kind and the label are both settled before the call overwrites next.
      const bool readsIndex = next == kIndexResource || next % 1000 == kInkIndexInBlock;
      const int32_t rc = recorder.Call(
          readsIndex ? CallKind::CmIndexStep : CallKind::CmStep,
          "CmSetResource " + std::to_string(next), [&] {
            return CmSetResourceEx(cm, bytes->data(), static_cast<uint32_t>(bytes->size()), &next);
          });
      if (rc != RC_OK) return;
    }

    const HalftoneParams params = BandParams(job_, kPageWidth);
    const HalftoneLuts luts{CmGetLut(cm), job_.secondTable ? CmGetLut(cm) : nullptr};
    if (recorder.Call(CallKind::HalftoneNew, "HalftoneNew",
                      [&] { return HalftoneNew(&params, &luts, 0, &next, &halftone); }) != RC_OK) {
      halftone = nullptr;
      return;
    }
    while (next != -1) {
      const std::vector<uint8_t>* bytes = store_.Get(next);
      if (bytes == nullptr) return;
      const int32_t rc =
          recorder.Call(CallKind::HalftoneStep, "HalftoneSetResource " + std::to_string(next), [&] {
            return HalftoneSetResourceEx(halftone, bytes->data(),
                                         static_cast<uint32_t>(bytes->size()), &next);
          });
      if (rc != RC_OK) return;
    }

    // Rounds up to whole bytes: 64 dots of 2 bits give (128 + 7) / 8 = 16 bytes per plane, so a
    // seven-plane row takes 112.
    const int planeStride = (kPageWidth * job_.row.bits + 7) / 8;
    const size_t rowBytes = static_cast<size_t>(PlanesOf(job_.mode)) * planeStride;
    std::vector<std::vector<uint8_t>> output(page_.height, std::vector<uint8_t>(rowBytes));
    // A four-row page takes two calls, at y = 0 and 2, in the paired modes and a single call
    // otherwise. Pairing reads row y + 1, so the page height must be even.
    const int perCall = PairedRows(job_.mode) ? 2 : page_.height;
    for (int y = 0; y < page_.height; y += perCall) {
      const uint8_t* inputs[kPageHeight] = {};
      uint8_t* outputs[kPageHeight] = {};
      if (PairedRows(job_.mode)) {
        inputs[0] = page_.rows[y].data();
        inputs[1] = page_.rows[y + 1].data();
        inputs[2] = page_.attributes.data();
        inputs[3] = page_.attributes.data();
        outputs[0] = output[y].data();
        outputs[1] = output[y + 1].data();
      } else {
        for (int i = 0; i < perCall; ++i) {
          inputs[i] = page_.rows[y + i].data();
          outputs[i] = output[y + i].data();
        }
      }
      const int32_t rc = recorder.Call(CallKind::Band, "Halftone row " + std::to_string(y), [&] {
        return Halftone(halftone, inputs, outputs, planeStride, 0, kPageWidth, 0, perCall, y, 0, 0);
      });
      if (rc != RC_OK) return;
    }
    for (const auto& row : output) trace.output.insert(trace.output.end(), row.begin(), row.end());
    trace.completed = true;
  };
  // On a fresh thread, so that the block kernels' random sequence starts
  // where it starts for every new thread and runs can be compared.
  std::thread worker([&] {
    if (mayKeepBlocks) {
      // Created on the worker because the guard covers just its own thread, and it must live until
      // runJob returns.
      [[maybe_unused]] const KeptBlocksAllowed allowed;
      runJob();
    } else {
      runJob();
    }
  });
  worker.join();

  // The join above makes the worker's writes to both pointers and the trace visible here without a
  // lock.
  if (halftone != nullptr) {
    recorder.Call(CallKind::HalftoneDelete, "HalftoneDelete",
                  [&] { return HalftoneDelete(halftone); });
  }
  if (cm != nullptr) recorder.Call(CallKind::CmDelete, "CmDelete", [&] { return CmDelete(cm); });
  // Counted after the deletes, so that the difference from liveAtStart is what the job left
  // allocated.
  trace.liveAtEnd = memtest::LiveBlocks();
  return trace;
}

}  // namespace pzn::reliability
