// Runs a fixed set of jobs on a built profile and prints one digest per
// job over everything the library produced: the finished colour table and
// every output byte. Built for each platform, the outputs must be equal.
//
//   conformance PROFILE_DIR
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scenario/scenario.h"

namespace {

using namespace pzn::scenario;

struct Job {
  std::string name;
  ProfileRow row;
  int mode;
  CmOptions options;
};

std::vector<uint8_t> InkIds(int key, const std::vector<int>& ids) {
  std::vector<uint8_t> bytes = {'C', 'W', ':', static_cast<uint8_t>(key)};
  for (int id : ids) bytes.push_back(static_cast<uint8_t>(id));
  bytes.push_back(0xFE);
  bytes.push_back(0xFF);
  return bytes;
}

std::vector<Job> Jobs(const std::vector<ProfileRow>& rows) {
  std::vector<Job> jobs;
  std::set<std::string> seen;
  for (const ProfileRow& row : rows) {
    for (int mode : ModesOf(row)) {
      const std::string name = "mode" + std::to_string(mode) + "-" + std::to_string(row.hRes) +
                               "x" + std::to_string(row.vRes) + "-" + row.engine;
      if (seen.insert(name).second) jobs.push_back(Job{name, row, mode, {}});
    }
  }
  // The colour-conversion sequence with ink control (single and dual mode)
  // and with an output scale.
  for (const ProfileRow& row : rows) {
    if (row.engine != "photo" || row.bits != 2) continue;
    if (row.hRes == 720 && row.vRes == 720 && seen.insert("ink-single").second) {
      jobs.push_back(Job{
          "ink-control-single-720x720", row, 7, {InkIds(7, {56, 44, 50, 61, 50, 47, 50}), 1024}});
      jobs.push_back(Job{"output-scale-900-720x720", row, 7, {{}, 900}});
    }
    if (row.hRes == 1440 && row.vRes == 720 && seen.insert("ink-dual").second) {
      jobs.push_back(Job{
          "ink-control-dual-1440x720", row, 7, {InkIds(7, {58, 42, 50, 50, 66, 50, 40}), 1024}});
    }
  }
  return jobs;
}

std::string RunJob(ResourceStore& store, const Job& job) {
  Digest digest;
  CmResult cm = RunColourConversion(store, job.row, job.mode, job.options);
  digest.AddInt(cm.rc);
  if (cm.rc != RC_OK) {
    if (cm.instance != nullptr) CmDelete(cm.instance);
    return digest.Hex() + " colour conversion: " + ResultName(cm.rc) + " at resource " +
           std::to_string(cm.failedResource);
  }
  const CmLut* lut = CmGetLut(cm.instance);
  DigestLut(digest, *lut);
  const Page page = MakeTestPage(job.mode, job.row, 256, 16);
  const HalftoneResult ht = RunHalftone(store, job.row, job.mode, lut, page);
  digest.AddInt(ht.rc);
  for (const auto& row : ht.output) digest.Add(row.data(), row.size());
  CmDelete(cm.instance);
  if (ht.rc != RC_OK) {
    return digest.Hex() + " " + ht.failedCall + ": " + ResultName(ht.rc) +
           (ht.failedResource >= 0 ? " at resource " + std::to_string(ht.failedResource) : "");
  }
  return digest.Hex();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: conformance PROFILE_DIR\n");
    return 2;
  }
  const std::vector<ProfileRow> rows = ReadRows(argv[1]);
  if (rows.empty()) {
    std::fprintf(stderr, "conformance: no profile rows in %s\n", argv[1]);
    return 2;
  }
  ResourceStore store(argv[1]);
  for (const Job& job : Jobs(rows)) {
    std::string line;
    // Each job on a fresh thread: the block kernels' random sequence then
    // starts where it starts for any new thread.
    std::thread worker([&] { line = RunJob(store, job); });
    worker.join();
    std::printf("%s %s\n", job.name.c_str(), line.c_str());
  }
  return 0;
}
