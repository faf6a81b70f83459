#include "pzn/page_bands.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "scenario/scenario.h"

namespace pzn::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kPlainAttribute = 0x55;
// Dot rows per buffer passed between the stages: a multiple of every band
// height, large enough that handing buffers on costs little.
constexpr int kChunkRows = 32;
// Buffers of each kind: one being filled, one being used and two waiting,
// which carry a stage over the moments another is kept off its core.
constexpr int kChunksInFlight = 4;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Chunk {
  std::vector<uint8_t> bytes;
  int firstRow = 0;
  int rows = 0;
};

// A fixed ring of buffer pointers between two stages: Push waits for
// room, Pop for a buffer. Close lets Pop drain what is left; Abort ends
// every wait at once.
class ChunkQueue {
 public:
  explicit ChunkQueue(size_t capacity) : ring_(capacity) {}

  bool Push(Chunk* chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || count_ < ring_.size(); });
    if (aborted_) return false;
    ring_[(head_ + count_) % ring_.size()] = chunk;
    ++count_;
    changed_.notify_all();
    return true;
  }

  bool Pop(Chunk*& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || closed_ || count_ > 0; });
    if (aborted_ || count_ == 0) return false;
    chunk = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    changed_.notify_all();
    return true;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

  void Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Chunk*> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  bool closed_ = false;
  bool aborted_ = false;
};

// Reads the image rows the dot rows fall on, converts each once and
// spreads it over the dot grid.
class RowScaler {
 public:
  RowScaler(const PageInput& input, int width, int height)
      : input_(input),
        info_(input.image->info()),
        width_(width),
        height_(height),
        pixels_(static_cast<size_t>(info_.width) * image::ChannelsOf(info_.space)),
        converted_(static_cast<size_t>(info_.width) * input.bytesPerDot),
        sourceColumn_(width) {
    for (int x = 0; x < width; ++x) {
      sourceColumn_[x] = static_cast<int>(int64_t{x} * info_.width / width);
    }
  }

  void DotRow(int y, uint8_t* out, StageTimes& times) {
    const int sourceRow = static_cast<int>(int64_t{y} * info_.height / height_);
    if (sourceRow != convertedRow_) {
      const Clock::time_point reading = Clock::now();
      while (rowsRead_ <= sourceRow) ReadRow();
      times.readMs += MillisecondsSince(reading);
      const Clock::time_point converting = Clock::now();
      input_.convertRow(pixels_.data(), converted_.data());
      convertedRow_ = sourceRow;
      times.convertMs += MillisecondsSince(converting);
    }
    const Clock::time_point scaling = Clock::now();
    const int step = input_.bytesPerDot;
    if (width_ == info_.width) {
      std::memcpy(out, converted_.data(), converted_.size());
    } else if (step == 4) {
      for (int x = 0; x < width_; ++x) {
        std::memcpy(out + size_t{4} * x, &converted_[size_t{4} * sourceColumn_[x]], 4);
      }
    } else {
      for (int x = 0; x < width_; ++x) {
        std::memcpy(out + static_cast<size_t>(step) * x,
                    &converted_[static_cast<size_t>(step) * sourceColumn_[x]], step);
      }
    }
    times.convertMs += MillisecondsSince(scaling);
  }

  // Reads the rows no dot fell on, so that a damaged end of the file is
  // reported as it would be for any other row.
  void ReadRest(StageTimes& times) {
    const Clock::time_point reading = Clock::now();
    while (rowsRead_ < info_.height) ReadRow();
    times.readMs += MillisecondsSince(reading);
  }

 private:
  void ReadRow() {
    input_.image->ReadRows(pixels_.data(), 1);
    ++rowsRead_;
  }

  const PageInput& input_;
  const image::ImageInfo& info_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> converted_;
  std::vector<int> sourceColumn_;
  int rowsRead_ = 0;
  int convertedRow_ = -1;
};

}  // namespace

int BandRows(int mode) { return scenario::PairedRows(mode) ? 2 : 4; }

PageResult HalftonePage(HalftoneInstance* instance, int mode, const image::PlaneLayout& layout,
                        int height, const PageInput& input, const RowWriter& write,
                        Progress& progress) {
  const Clock::time_point started = Clock::now();
  PageResult result;
  const int width = layout.width;
  const size_t inputRowBytes = static_cast<size_t>(width) * input.bytesPerDot;
  std::vector<Chunk> inputChunks(kChunksInFlight);
  std::vector<Chunk> outputChunks(kChunksInFlight);
  ChunkQueue freeInputs(kChunksInFlight);
  ChunkQueue filledInputs(kChunksInFlight);
  ChunkQueue freeOutputs(kChunksInFlight);
  ChunkQueue filledOutputs(kChunksInFlight);
  for (int i = 0; i < kChunksInFlight; ++i) {
    inputChunks[i].bytes.resize(inputRowBytes * kChunkRows);
    outputChunks[i].bytes.resize(layout.RowBytes() * kChunkRows);
    freeInputs.Push(&inputChunks[i]);
    freeOutputs.Push(&outputChunks[i]);
  }
  auto abortAll = [&] {
    for (ChunkQueue* queue : {&freeInputs, &filledInputs, &freeOutputs, &filledOutputs}) {
      queue->Abort();
    }
  };

  // Made before the threads start, so that nothing on the halftoning
  // thread can throw and no allocation fails with a thread running.
  const std::vector<uint8_t> attributes(width, kPlainAttribute);

  std::exception_ptr readFailure;
  StageTimes readTimes;
  std::thread reader([&] {
    try {
      RowScaler scaler(input, width, height);
      for (int y = 0; y < height; y += kChunkRows) {
        Chunk* chunk = nullptr;
        if (!freeInputs.Pop(chunk)) return;
        chunk->firstRow = y;
        chunk->rows = std::min(kChunkRows, height - y);
        for (int i = 0; i < chunk->rows; ++i) {
          scaler.DotRow(y + i, &chunk->bytes[inputRowBytes * i], readTimes);
        }
        if (!filledInputs.Push(chunk)) return;
      }
      scaler.ReadRest(readTimes);
      filledInputs.Close();
    } catch (...) {
      readFailure = std::current_exception();
      abortAll();
    }
  });

  double halftoneMs = 0;
  std::thread halftoner([&] {
    const bool paired = scenario::PairedRows(mode);
    const int bandRows = BandRows(mode);
    Chunk* in = nullptr;
    Chunk* out = nullptr;
    while (filledInputs.Pop(in) && freeOutputs.Pop(out)) {
      const Clock::time_point banding = Clock::now();
      out->firstRow = in->firstRow;
      out->rows = in->rows;
      for (int band = 0; band < in->rows; band += bandRows) {
        const int rows = std::min(bandRows, in->rows - band);
        const uint8_t* inputs[4] = {};
        uint8_t* outputs[4] = {};
        for (int i = 0; i < rows; ++i) {
          inputs[i] = &in->bytes[inputRowBytes * (band + i)];
          outputs[i] = &out->bytes[layout.RowBytes() * (band + i)];
        }
        if (paired) {
          inputs[2] = attributes.data();
          inputs[3] = attributes.data();
        }
        const int y = in->firstRow + band;
        const int32_t rc =
            Halftone(instance, inputs, outputs, layout.planeStride, 0, width, 0, rows, y, 0, 0);
        if (rc != RC_OK) {
          result.rc = rc;
          result.failedRow = y;
          result.failedRows = rows;
          abortAll();
          return;
        }
      }
      halftoneMs += MillisecondsSince(banding);
      progress.Advance(in->rows);
      if (!freeInputs.Push(in) || !filledOutputs.Push(out)) return;
    }
    filledOutputs.Close();
  });

  std::exception_ptr writeFailure;
  try {
    Chunk* chunk = nullptr;
    while (filledOutputs.Pop(chunk)) {
      const Clock::time_point writing = Clock::now();
      write(chunk->bytes.data(), chunk->rows);
      // The engines leave blank dots as they find them: the buffer goes
      // back blank, cleared here rather than on the halftoning thread.
      std::fill(chunk->bytes.begin(), chunk->bytes.end(), 0);
      result.times.writeMs += MillisecondsSince(writing);
      if (!freeOutputs.Push(chunk)) break;
    }
  } catch (...) {
    writeFailure = std::current_exception();
    abortAll();
  }
  reader.join();
  halftoner.join();
  if (readFailure) std::rethrow_exception(readFailure);
  if (writeFailure && result.rc == RC_OK) std::rethrow_exception(writeFailure);
  result.times.readMs = readTimes.readMs;
  result.times.convertMs = readTimes.convertMs;
  result.times.halftoneMs = halftoneMs;
  result.times.wallMs = MillisecondsSince(started);
  return result;
}

}  // namespace pzn::cli
