/*
 * Gathers benchmark results as they arrive and, once the runs are over, turns them into printed
 * tables and an optional JSON file. ReportRuns keeps one result per benchmark name, and order_
 * remembers the order in which the names first appeared. Finalize builds BandRow records from the
 * band/ names and hands them to PrintTable and WriteJson, which read the remaining names as setup
 * steps straight from results_. The names therefore carry meaning: their parts give mode,
 * resolution and input, and their prefix chooses the time target.
 */
#include "table_reporter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pzn::bench {
namespace {

// Median ratio to the baseline that each engine must stay within on the
// photo page.
double TargetRatio(int mode) {
  switch (mode) {
    case 11:
      return 1.25;
    case 3:
    case 6:
      return 2.5;
    case 10:
      return 3;
    case 8:
      return 3.5;
    case 7:
      return 5;
    default:
      // Zero stands for no target; the table then leaves the verdict blank and the JSON omits
      // target_ratio.
      return 0;
  }
}

// Milliseconds a whole setup step may take; 0 when none is set.
double TargetMs(const std::string& name) {
  // rfind with position 0 can only match at the start, so this is a prefix test.
  // resample_lut/mode7/1440x720 gets 25, cm/photo/1440x720 gets 5, and a resources/ name gets 0.
  if (name.rfind("resample_lut/", 0) == 0) return 25;
  if (name.rfind("cm/", 0) == 0) return 5;
  return 0;
}

// Cuts at each slash: band/mode7/1440x720/photo gives four parts, the shape BandRows looks for.
std::vector<std::string> Split(const std::string& name) {
  std::vector<std::string> parts;
  std::istringstream s(name);
  std::string part;
  while (std::getline(s, part, '/')) parts.push_back(part);
  return parts;
}

std::string ModelName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      // Skips the colon and the space after it. The first matching line is enough, so the entries
      // of further processors are not read.
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown processor";
}

// The one-minute load average of the machine, or "unknown".
std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string first;
  return loadavg >> first ? first : "unknown";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Quotes and backslashes get a backslash in front, so that an error message or processor name
    // cannot end the string early.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  char buffer[32];
  // Six significant digits: 1234567 is written as 1.23457e+06, so large byte counts in the JSON
  // are rounded.
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

// One line of the band table. BandRows fills the measured figures only when error is empty; for a
// failed benchmark they stay 0.
struct TableReporter::BandRow {
  int mode = 0;
  std::string resolution;
  std::string input;
  std::string error;
  double nsPerDot = 0;  // medians over the pairs
  double baselineNsPerDot = 0;
  double ratio = 0;
  double ratioMin = 0;
  double ratioMax = 0;
  // Against the same job on the plain code (--versus_plain); 0 without.
  double plainNsPerDot = 0;
  // A value above 0 marks that the comparison was measured; both outputs test this field.
  double plainRatio = 0;
  double plainRatioMin = 0;
  double plainRatioMax = 0;
  int pairs = 0;
  double target = 0;
  double heapAllocations = 0;
  double memoryLayerCalls = 0;
  double instanceBytes = 0;
  double inkedShare = 0;
};

bool TableReporter::ReportContext(const Context& context) {
  std::ostringstream s;
  s << ModelName() << ", " << context.cpu_info.num_cpus << " logical CPUs at "
    << static_cast<int>(context.cpu_info.cycles_per_second / 1e6)
    << " MHz, one core used, SIMD target " << simdTarget_ << ", load average " << LoadAverage()
    << " at the start";
  // Finalize appends the closing load average to this string, so both outputs show the load at the
  // start and at the end.
  machine_ = s.str();
  std::fprintf(stderr, "Running on %s\n", machine_.c_str());
  // Returning false would keep Google Benchmark from running the benchmarks.
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // With repetitions the library also delivers aggregates such as mean and median, which would
    // otherwise compete with the measured runs for the fastest time.
    if (run.run_type != Run::RT_Iteration) continue;
    // The registered name, without the settings Google Benchmark appends.
    const std::string name = run.run_name.function_name;
    Result result;
    if (run.error_occurred) {
      result.error = run.error_message;
    } else {
      // The adjusted time is per iteration in the benchmark's own unit, and dividing by the unit's
      // multiplier gives seconds: 12.5 ms becomes 12.5 / 1000 * 1e9 = 12500000 ns.
      result.nsPerIteration =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      for (const auto& [key, counter] : run.counters) result.counters[key] = counter.value;
    }
    std::fprintf(stderr, "  %-40s %s\n", name.c_str(),
                 result.error.empty() ? "done" : result.error.c_str());
    auto found = results_.find(name);
    // The first run under a name is kept even if it failed. Later a successful run replaces a
    // failed or slower one, and a failed run replaces nothing. The result moves as a whole, so the
    // counters belong to the run whose time is kept.
    if (found == results_.end()) {
      order_.push_back(name);
      results_.emplace(name, std::move(result));
    } else if (result.error.empty() && (!found->second.error.empty() ||
                                        result.nsPerIteration < found->second.nsPerIteration)) {
      found->second = std::move(result);
    }
  }
}

std::vector<TableReporter::BandRow> TableReporter::BandRows() const {
  std::vector<BandRow> bands;
  for (const std::string& name : order_) {
    const std::vector<std::string> parts = Split(name);
    if (parts.size() != 4 || parts[0] != "band") continue;
    const Result& result = results_.at(name);
    BandRow row;
    // Drops the first four characters, so mode11 gives 11; stoi throws if no number follows.
    row.mode = std::stoi(parts[1].substr(4));
    row.resolution = parts[2];
    row.input = parts[3];
    row.error = result.error;
    if (row.error.empty()) {
      // at() throws when a counter is missing, so a band benchmark that succeeds has to set the
      // counters read here. Only the plain_ group may be absent, and its median decides whether
      // the group is read.
      const auto& c = result.counters;
      row.nsPerDot = c.at("ns_per_dot");
      row.baselineNsPerDot = c.at("baseline_ns_per_dot");
      row.ratio = c.at("ratio_median");
      row.ratioMin = c.at("ratio_min");
      row.ratioMax = c.at("ratio_max");
      row.pairs = static_cast<int>(c.at("pairs"));
      row.heapAllocations = c.at("heap_allocations");
      row.memoryLayerCalls = c.at("memory_layer_calls");
      row.instanceBytes = c.at("instance_bytes");
      row.inkedShare = c.at("inked_share");
      if (c.count("plain_ratio_median") != 0) {
        row.plainNsPerDot = c.at("plain_ns_per_dot");
        row.plainRatio = c.at("plain_ratio_median");
        row.plainRatioMin = c.at("plain_ratio_min");
        row.plainRatioMax = c.at("plain_ratio_max");
      }
    }
    // Other inputs keep target 0 and get no verdict. A failed photo row still carries its target,
    // which the JSON then lists beside the error.
    if (row.input == "photo") row.target = TargetRatio(row.mode);
    bands.push_back(row);
  }
  return bands;
}

void TableReporter::PrintTable(const std::vector<BandRow>& bands) const {
  std::printf("\nMachine: %s\n\n", machine_.c_str());
  int pairs = 0;
  for (const BandRow& row : bands) pairs = std::max(pairs, row.pairs);
  std::printf(
      "Ratio: engine ns/dot over the baseline's at the same width and page, median\n"
      "(smallest - largest) of %d alternating pairs; verdicts on the median.\n\n",
      pairs);
  std::printf("%-7s %-10s %-6s %9s %9s %7s %-13s %-10s %6s %11s %7s\n", "engine", "resolution",
              "input", "ns/dot", "base ns", "ratio", "spread", "target", "allocs", "instance",
              "inked");
  for (const BandRow& row : bands) {
    const std::string engine = "mode" + std::to_string(row.mode);
    if (!row.error.empty()) {
      std::printf("%-7s %-10s %-6s   not measured: %s\n", engine.c_str(), row.resolution.c_str(),
                  row.input.c_str(), row.error.c_str());
      continue;
    }
    char target[32] = "";
    // A ratio equal to the target counts as met, so 2.5 passes a target of 2.5. The setup times
    // further down must stay strictly below theirs.
    if (row.target > 0) {
      std::snprintf(target, sizeof target, "%s %g",
                    row.ratio <= row.target ? "met <=" : "MISS <=", row.target);
    }
    char spread[32];
    std::snprintf(spread, sizeof spread, "%.2f - %.2f", row.ratioMin, row.ratioMax);
    std::printf("%-7s %-10s %-6s %9.2f %9.2f %7.2f %-13s %-10s %6.0f %8.0f KiB %6.1f%%\n",
                engine.c_str(), row.resolution.c_str(), row.input.c_str(), row.nsPerDot,
                row.baselineNsPerDot, row.ratio, spread, target,
                row.heapAllocations + row.memoryLayerCalls, row.instanceBytes / 1024,
                100 * row.inkedShare);
  }
  bool versusPlain = false;
  // One row with plain figures is enough to print the second table, in which measured rows without
  // them would show zeros.
  for (const BandRow& row : bands) versusPlain = versusPlain || row.plainRatio > 0;
  if (versusPlain) {
    std::printf(
        "\nAgainst the plain code: engine ns/dot with SIMD target %s over the same job's\n"
        "on the plain code, median (smallest - largest) of the same pairs.\n\n",
        simdTarget_.c_str());
    std::printf("%-7s %-10s %-6s %9s %9s %7s %-13s\n", "engine", "resolution", "input", "ns/dot",
                "plain ns", "ratio", "spread");
    for (const BandRow& row : bands) {
      if (!row.error.empty()) continue;
      char spread[32];
      std::snprintf(spread, sizeof spread, "%.2f - %.2f", row.plainRatioMin, row.plainRatioMax);
      std::printf("%-7s %-10s %-6s %9.2f %9.2f %7.2f %-13s\n",
                  ("mode" + std::to_string(row.mode)).c_str(), row.resolution.c_str(),
                  row.input.c_str(), row.nsPerDot, row.plainNsPerDot, row.plainRatio, spread);
    }
  }
  std::printf("\n%-36s %10s %-10s %11s\n", "setup", "ms", "target", "instance");
  for (const std::string& name : order_) {
    if (name.rfind("band/", 0) == 0) continue;
    const Result& result = results_.at(name);
    if (!result.error.empty()) {
      std::printf("%-36s   not measured: %s\n", name.c_str(), result.error.c_str());
      continue;
    }
    const double ms = result.nsPerIteration / 1e6;
    const double targetMs = TargetMs(name);
    char target[32] = "";
    if (targetMs > 0) {
      std::snprintf(target, sizeof target, "%s %g", ms < targetMs ? "met <" : "MISS <", targetMs);
    }
    // Only some setup benchmarks report this counter; the column stays blank for the others.
    const auto bytes = result.counters.find("instance_bytes");
    char instance[24] = "";
    if (bytes != result.counters.end()) {
      std::snprintf(instance, sizeof instance, "%8.0f KiB", bytes->second / 1024);
    }
    std::printf("%-36s %10.3f %-10s %11s\n", name.c_str(), ms, target, instance);
  }
  std::printf("\nBanding allocations (heap and memory layer): %s\n",
              allocationFree_ ? "none" : "SOME BANDS ALLOCATE");
}

void TableReporter::WriteJson(const std::vector<BandRow>& bands) const {
  std::ofstream out(jsonPath_);
  out << "{\n  \"machine\": " << JsonString(machine_)
      << ",\n  \"simd_target\": " << JsonString(simdTarget_) << ",\n  \"bands\": [";
  // Holds what goes before the next element: a bare newline for the first, a comma and newline
  // afterwards, so that no comma trails the list. It is reset for the setup list.
  const char* separator = "\n";
  for (const BandRow& row : bands) {
    out << separator << "    {\"engine\": \"mode" << row.mode
        << "\", \"resolution\": " << JsonString(row.resolution)
        << ", \"input\": " << JsonString(row.input);
    if (row.error.empty()) {
      out << ", \"ns_per_dot\": " << JsonNumber(row.nsPerDot)
          << ", \"dots_per_second\": " << JsonNumber(1e9 / row.nsPerDot)
          << ", \"baseline_ns_per_dot\": " << JsonNumber(row.baselineNsPerDot)
          << ", \"ratio\": " << JsonNumber(row.ratio)
          << ", \"ratio_min\": " << JsonNumber(row.ratioMin)
          << ", \"ratio_max\": " << JsonNumber(row.ratioMax) << ", \"pairs\": " << row.pairs
          << ", \"heap_allocations\": " << JsonNumber(row.heapAllocations)
          << ", \"memory_layer_calls\": " << JsonNumber(row.memoryLayerCalls)
          << ", \"instance_bytes\": " << JsonNumber(row.instanceBytes)
          << ", \"inked_share\": " << JsonNumber(row.inkedShare);
      if (row.plainRatio > 0) {
        out << ", \"plain_ns_per_dot\": " << JsonNumber(row.plainNsPerDot)
            << ", \"plain_ratio\": " << JsonNumber(row.plainRatio)
            << ", \"plain_ratio_min\": " << JsonNumber(row.plainRatioMin)
            << ", \"plain_ratio_max\": " << JsonNumber(row.plainRatioMax);
      }
    } else {
      out << ", \"error\": " << JsonString(row.error);
    }
    if (row.target > 0) out << ", \"target_ratio\": " << JsonNumber(row.target);
    out << "}";
    separator = ",\n";
  }
  out << "\n  ],\n  \"setup\": [";
  separator = "\n";
  for (const std::string& name : order_) {
    if (name.rfind("band/", 0) == 0) continue;
    const Result& result = results_.at(name);
    out << separator << "    {\"name\": " << JsonString(name);
    if (result.error.empty()) {
      out << ", \"ms\": " << JsonNumber(result.nsPerIteration / 1e6);
      const auto bytes = result.counters.find("instance_bytes");
      if (bytes != result.counters.end()) {
        out << ", \"instance_bytes\": " << JsonNumber(bytes->second);
      }
    } else {
      out << ", \"error\": " << JsonString(result.error);
    }
    // Written for failed steps as well, since it depends on the name alone.
    if (TargetMs(name) > 0) out << ", \"target_ms\": " << JsonNumber(TargetMs(name));
    out << "}";
    separator = ",\n";
  }
  out << "\n  ]\n}\n";
}

void TableReporter::Finalize() {
  // Has to come before both outputs, which print machine_.
  machine_ += ", " + LoadAverage() + " at the end";
  const std::vector<BandRow> bands = BandRows();
  for (const BandRow& row : bands) {
    // Settled before PrintTable, which reports the flag. Failed bands have zero counts here and so
    // do not clear it.
    if (row.heapAllocations != 0 || row.memoryLayerCalls != 0) allocationFree_ = false;
  }
  PrintTable(bands);
  if (!jsonPath_.empty()) WriteJson(bands);
}

}  // namespace pzn::bench
