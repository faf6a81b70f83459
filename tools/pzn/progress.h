// A progress bar on stderr, drawn only when stderr is a terminal. Several
// pages may report at once.
#pragma once

#include <cstdint>
#include <mutex>

namespace pzn::cli {

class Progress {
 public:
  Progress();
  ~Progress();
  void AddWork(int64_t units);
  void Advance(int64_t units);

 private:
  void Draw();
  std::mutex mutex_;
  bool enabled_;
  int64_t total_ = 0;
  int64_t done_ = 0;
  int drawnPercent_ = -1;
};

}  // namespace pzn::cli
