// Many threads, each with its own instances of every mode, run whole pages
// at the same time; each thread's results equal those of the same work run
// alone on a fresh thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reliability/demo_jobs.h"

namespace pzn::reliability {
namespace {

constexpr int kThreads = 8;
constexpr int kPageWidth = 128;
constexpr int kPageHeight = 16;

std::vector<JobRecipe> OneJobPerModeAndInkControl() {
  return {{3, 720, 720},  {6, 1440, 720}, {7, 720, 720},  {7, 2880, 720},
          {8, 1440, 720}, {10, 360, 360}, {11, 720, 360}, {7, 720, 720, JobRecipe::Inks::Single}};
}

// The digest of one page: the finished colour table, every result and every
// output byte.
std::string RunPage(scenario::ResourceStore& store, const Job& job) {
  scenario::Digest digest;
  scenario::CmResult cm = scenario::RunColourConversion(store, job.row, job.mode, job.options);
  digest.AddInt(cm.rc);
  EXPECT_EQ(cm.rc, RC_OK) << job.name;
  if (cm.rc == RC_OK) {
    const CmLut* lut = CmGetLut(cm.instance);
    scenario::DigestLut(digest, *lut);
    const scenario::Page page = scenario::MakeTestPage(job.mode, job.row, kPageWidth, kPageHeight);
    const scenario::HalftoneResult halftone =
        scenario::RunHalftone(store, job.row, job.mode, lut, page);
    digest.AddInt(halftone.rc);
    EXPECT_EQ(halftone.rc, RC_OK) << job.name << " " << halftone.failedCall;
    for (const auto& row : halftone.output) digest.Add(row.data(), row.size());
  }
  if (cm.instance != nullptr) digest.AddInt(CmDelete(cm.instance));
  return job.name + " " + digest.Hex();
}

// Thread t runs every job, starting with job t, so that different modes
// overlap. The block kernels' random sequence continues from job to job on
// one thread, so the order is part of the work.
std::vector<Job> WorkOfThread(int t, const std::vector<Job>& jobs) {
  std::vector<Job> work;
  for (size_t i = 0; i < jobs.size(); ++i) work.push_back(jobs[(t + i) % jobs.size()]);
  return work;
}

std::vector<std::string> RunWork(const std::vector<Job>& work) {
  scenario::ResourceStore store(DemoProfileDir());
  std::vector<std::string> digests;
  for (const Job& job : work) digests.push_back(RunPage(store, job));
  return digests;
}

class StartLine {
 public:
  explicit StartLine(int runners) : waiting_(runners) {}
  void ArriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (--waiting_ == 0) {
      released_.notify_all();
      return;
    }
    released_.wait(lock, [&] { return waiting_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  int waiting_;
};

TEST(Threads, PagesRunTogetherEqualThePagesRunAlone) {
  std::vector<Job> jobs;
  for (const JobRecipe& recipe : OneJobPerModeAndInkControl()) jobs.push_back(MakeJob(recipe));

  std::vector<std::vector<std::string>> alone(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    std::thread worker([&, t] { alone[t] = RunWork(WorkOfThread(t, jobs)); });
    worker.join();
  }

  std::vector<std::vector<std::string>> together(kThreads);
  StartLine start(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      const std::vector<Job> work = WorkOfThread(t, jobs);
      start.ArriveAndWait();
      together[t] = RunWork(work);
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(alone[t].size(), jobs.size());
    EXPECT_EQ(together[t], alone[t]) << "thread " << t;
  }
  // Jobs that draw no random numbers agree across threads whatever ran
  // before them.
  for (int t = 1; t < kThreads; ++t) {
    for (size_t i = 0; i < jobs.size(); ++i) {
      const Job& job = jobs[(t + i) % jobs.size()];
      if (job.mode == 7 || job.mode == 8) continue;
      EXPECT_EQ(together[t][i], together[0][(t + i) % jobs.size()]) << job.name;
    }
  }
  RecordProperty("threads", kThreads);
  RecordProperty("pagesPerThread", static_cast<int>(jobs.size()));
}

}  // namespace
}  // namespace pzn::reliability
