// Collects the benchmark runs and, at the end, prints the summary table
// (engine, resolution, input, ns per dot, ratio to the baseline, targets)
// and writes the same figures as JSON.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pzn::bench {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  // jsonPath may be empty: no JSON file. simdTarget names the SIMD target
  // the engines ran.
  TableReporter(std::string jsonPath, std::string simdTarget)
      : jsonPath_(std::move(jsonPath)), simdTarget_(std::move(simdTarget)) {}

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // False when some band allocated memory or reached the memory layer.
  bool bandingAllocationFree() const { return allocationFree_; }

 private:
  struct Result {
    std::string error;
    double nsPerIteration = 0;
    std::map<std::string, double> counters;
  };
  struct BandRow;

  std::vector<BandRow> BandRows() const;
  void PrintTable(const std::vector<BandRow>& bands) const;
  void WriteJson(const std::vector<BandRow>& bands) const;

  std::string jsonPath_;
  std::string simdTarget_;
  std::string machine_;
  std::vector<std::string> order_;
  std::map<std::string, Result> results_;  // by benchmark name, fastest repetition
  bool allocationFree_ = true;
};

}  // namespace pzn::bench
