/*
 * Redraws a single stderr line in place as work is added and finished. Both public calls take the
 * mutex before they change the counters and call Draw, which does no locking of its own.
 */
#include "pzn/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace pzn::cli {

Progress::Progress() : enabled_(isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() {
  if (enabled_ && drawnPercent_ >= 0) std::fputc('\n', stderr);
}

void Progress::AddWork(int64_t units) {
  std::lock_guard<std::mutex> lock(mutex_);
  total_ += units;
  Draw();
}

void Progress::Advance(int64_t units) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ += units;
  Draw();
}

void Progress::Draw() {
  if (!enabled_ || total_ <= 0) return;
  const int percent = static_cast<int>(done_ * 100 / total_);
  // Skips the write while the whole percentage is unchanged: going from 10 to 14 of 1000 units
  // stays at 1%.
  if (percent == drawnPercent_) return;
  drawnPercent_ = percent;
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
  std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace pzn::cli
