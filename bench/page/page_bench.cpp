// `pzn print` end to end on a generated A4 photo page at 720 x 720 and
// 1440 x 720 dpi (modes 7, 8 and 10, or the resolutions the profile offers
// a mode at), on every core and on one, beside the
// halftoning of the same page alone, with the peak memory of the run.
//
//   pzn_page_bench [--profile=DIR] [--table_json=FILE] [--jobs=N] [Google Benchmark flags]
//
// --jobs=N adds a run of N copies of the page at -j N beside N lone runs.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "T_pzn73q.h"
#include "command_flags.h"
#include "scenario/scenario.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An A4 page less margins at 720 pixels per inch; rows of less than 720
// dpi get the same page at their own resolution, one pixel per dot across.
constexpr int kPageWidth = 5770;
constexpr int kPageHeight = 8330;
constexpr int kPixelsPerInch = 720;

// One mode on one profile row, with the page size that suits it. A 1440 dpi row is capped at 720
// pixels per inch and uses 5770 x 8330 pixels; a 360 dpi row uses 5770 * 360 / 720 = 2885 by 4165.
// The image name depends on ppi() alone, so cases of equal ppi share one file.
struct PageCase {
  int mode;
  pzn::scenario::ProfileRow row;
  int ppi() const { return std::min(kPixelsPerInch, row.hRes); }
  int imageWidth() const { return kPageWidth * ppi() / kPixelsPerInch; }
  int imageHeight() const { return kPageHeight * ppi() / kPixelsPerInch; }
  std::string imageName() const { return "page" + std::to_string(ppi()) + ".ppm"; }
};

// A figure of 0 means not measured yet, which Keep() and the final table rely on.
struct Figures {
  double halftoneMs = 0;
  double printMs = 0;
  double printOneCoreMs = 0;
  double peakBytes = 0;
};

std::map<std::string, Figures> figures;  // by case name, the fastest of the repetitions
// Directory for the images and the printed output; main() sets it before any benchmark runs and
// removes it afterwards.
fs::path scratch;
std::string profileDir = PZN_DEMO_PROFILE_DIR;

// A smooth photo-like page: broad colour waves, a dark-to-light sweep and
// fine noise, so that every ink is used and no area is flat.
void WritePhotoPage(const fs::path& path, int width, int height) {
  // Cases of the same ppi ask for the same file and size, so the first one writes it for all.
  if (fs::exists(path)) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // A fixed seed gives the same page in every run, so that figures can be compared.
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    const double v = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      // Brightness rises from 0.15 in the top row to almost 1 in the bottom one.
      const double light = 0.15 + 0.85 * v;
      const double wave[3] = {std::sin(9 * u + 4 * v), std::sin(7 * v - 5 * u + 1),
                              std::cos(11 * u * v + 3 * u)};
      for (int c = 0; c < 3; ++c) {
        // The generator steps once per colour value, so the grain differs between the channels;
        // the unsigned arithmetic wraps by definition.
        noise = noise * 1103515245u + 12345u;
        // Five bits of the state give 0 to 31, so the grain lies between -15.5 and 15.5.
        const double grain = static_cast<double>((noise >> 16) & 31) - 15.5;
        // The wave factor runs from 0.2 to 1. At the top that can give 255 * 0.15 * 0.2 - 15.5 =
        // -7.85, and at the bottom up to about 270, so the value is clamped before it is narrowed
        // to a byte.
        const double value = 255 * light * (0.6 + 0.4 * wave[c]) + grain;
        row[static_cast<size_t>(x) * 3 + c] =
            static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, value))));
      }
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
}

std::string Resolution(const pzn::scenario::ProfileRow& row) {
  return std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
}

std::string CaseName(const PageCase& c) {
  return "mode" + std::to_string(c.mode) + "/" + Resolution(c.row);
}

// Looks for the mode in the row's comma-separated list. Each item read must begin with a number,
// since std::stoi throws otherwise; an empty list offers nothing.
bool OffersMode(const pzn::scenario::ProfileRow& row, int mode) {
  std::istringstream s(row.modes);
  for (std::string m; std::getline(s, m, ',');) {
    if (std::stoi(m) == mode) return true;
  }
  return false;
}

// The first row of each mode at 720 x 720 and 1440 x 720; a mode offered
// at neither (the four-ink engine of the demo profile) at every
// resolution it has.
std::vector<PageCase> PageCases(const std::vector<pzn::scenario::ProfileRow>& rows) {
  std::vector<PageCase> cases;
  for (int mode : {7, 8, 10}) {
    std::vector<std::string> resolutions = {"720x720", "1440x720"};
    // One of the two resolutions is enough to count as offered; the other then simply yields no
    // case below.
    const bool offered = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
      return OffersMode(row, mode) && std::find(resolutions.begin(), resolutions.end(),
                                                Resolution(row)) != resolutions.end();
    });
    // Collects the mode's own resolutions in row order, each once.
    if (!offered) {
      resolutions.clear();
      for (const pzn::scenario::ProfileRow& row : rows) {
        if (OffersMode(row, mode) && std::find(resolutions.begin(), resolutions.end(),
                                               Resolution(row)) == resolutions.end()) {
          resolutions.push_back(Resolution(row));
        }
      }
    }
    // Only the first matching row is taken, so a mode and resolution pair occurs once and
    // CaseName() is a unique key into figures.
    for (const std::string& resolution : resolutions) {
      for (const pzn::scenario::ProfileRow& row : rows) {
        if (Resolution(row) == resolution && OffersMode(row, mode)) {
          cases.push_back({mode, row});
          break;
        }
      }
    }
  }
  return cases;
}

// The page's engine input as `pzn print` makes it: four bytes per dot
// (R, G, B and 255 for the seven-ink tables, 0 for the four-ink ones),
// each dot taking the pixel it lies in.
class PageInput {
 public:
  // The dot size scales the image size by resolution over ppi: at 1440x720 the 5770 x 8330 image
  // becomes 11540 x 8330 dots. width_ and height_ use the image sizes, which are declared, and so
  // initialised, before them.
  PageInput(const fs::path& path, const PageCase& c)
      : imageWidth_(c.imageWidth()),
        imageHeight_(c.imageHeight()),
        width_(imageWidth_ * c.row.hRes / c.ppi()),
        height_(imageHeight_ * c.row.vRes / c.ppi()),
        fourth_(c.mode == 10 ? 0 : 255),
        in_(path, std::ios::binary),
        pixels_(static_cast<size_t>(imageWidth_) * 3) {
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in_ >> magic >> width >> height >> maxValue;
    // Takes the single newline after the header, so that the next read starts at the first pixel
    // byte.
    in_.get();
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows must be asked for in non-decreasing order, because the file is read forwards only and
  // pixels_ keeps just the last row read. out needs four bytes for each dot of the width.
  void DotRow(int y, uint8_t* out) {
    const int sourceRow = static_cast<int>(int64_t{y} * imageHeight_ / height_);
    // Reads nothing when the dot row falls in the same pixel row as before, and reads past pixel
    // rows that no dot row uses.
    while (rowsRead_ <= sourceRow) {
      in_.read(reinterpret_cast<char*>(pixels_.data()),
               static_cast<std::streamsize>(pixels_.size()));
      ++rowsRead_;
    }
    for (int x = 0; x < width_; ++x) {
      // At 11540 dots over 5770 pixels, dots 0 and 1 take pixel 0 and dots 2 and 3 take pixel 1.
      const uint8_t* p = &pixels_[static_cast<size_t>(int64_t{x} * imageWidth_ / width_) * 3];
      uint8_t* q = out + static_cast<size_t>(x) * 4;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
      q[3] = fourth_;
    }
  }

 private:
  int imageWidth_;
  int imageHeight_;
  int width_;
  int height_;
  uint8_t fourth_;
  std::ifstream in_;
  std::vector<uint8_t> pixels_;
  int rowsRead_ = 0;
};

// Milliseconds spent in Halftone for the whole page, on a thread started
// for it as `pzn print` does; making the input is not counted.
double HalftoneOnly(const PageCase& c, std::string& error) {
  // The caller must judge success by error, which stays empty when all went well: a failed set-up
  // returns 0, but a failure part way down the page returns the time spent so far.
  pzn::scenario::ResourceStore store(profileDir);
  pzn::scenario::CmResult cm = pzn::scenario::RunColourConversion(store, c.row, c.mode, {});
  if (cm.rc != RC_OK) {
    error = "colour conversion failed";
    if (cm.instance != nullptr) CmDelete(cm.instance);
    return 0;
  }
  PageInput input(scratch / c.imageName(), c);
  const pzn::scenario::HalftoneSetup setup =
      pzn::scenario::SetUpHalftone(store, c.row, c.mode, CmGetLut(cm.instance), input.width());
  if (setup.rc != RC_OK) {
    error = "halftone setup failed at " + setup.failedCall;
    CmDelete(cm.instance);
    return 0;
  }
  // Whole bytes for the dots plus 4 spare: 5770 dots of 2 bits give (11540 + 7) / 8 + 4 = 1447.
  const int planeStride = (input.width() * c.row.bits + 7) / 8 + 4;
  const size_t rowBytes = static_cast<size_t>(pzn::scenario::PlanesOf(c.mode)) * planeStride;
  const bool paired = pzn::scenario::PairedRows(c.mode);
  const int bandRows = paired ? 2 : 4;
  double ms = 0;
  // The thread writes ms and error by reference without a lock; they are read only after the join.
  std::thread page([&] {
    std::vector<std::vector<uint8_t>> in(bandRows, std::vector<uint8_t>(size_t{4} * input.width()));
    std::vector<std::vector<uint8_t>> out(bandRows, std::vector<uint8_t>(rowBytes));
    const std::vector<uint8_t> attributes(input.width(), 0x55);
    for (int y = 0; y < input.height(); y += bandRows) {
      // The last call may get fewer rows: 4165 rows taken in pairs leave one, and the row pointers
      // beyond it stay null.
      const int rows = std::min(bandRows, input.height() - y);
      const uint8_t* inputs[4] = {};
      uint8_t* outputs[4] = {};
      for (int i = 0; i < rows; ++i) {
        input.DotRow(y + i, in[i].data());
        // Clearing the output and making the input both come before the clock starts, so neither
        // counts as halftoning.
        std::fill(out[i].begin(), out[i].end(), 0);
        inputs[i] = in[i].data();
        outputs[i] = out[i].data();
      }
      // Both rows of a pair share one attribute row, as its bytes are all alike.
      if (paired) inputs[2] = inputs[3] = attributes.data();
      const Clock::time_point start = Clock::now();
      const int32_t rc = Halftone(setup.instance, inputs, outputs, planeStride, 0, input.width(), 0,
                                  rows, y, 0, 0);
      ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (rc != RC_OK) {
        error = std::string("Halftone returned ") + pzn::scenario::ResultName(rc);
        return;
      }
    }
  });
  page.join();
  // The halftone instance was set up with the table of the colour conversion, so it goes first.
  HalftoneDelete(setup.instance);
  CmDelete(cm.instance);
  return ms;
}

// ok starts out false, so an early return reports failure; the two figures count only when it is
// true.
struct ProcessRun {
  double wallMs = 0;
  double peakBytes = 0;
  bool ok = false;
};

// Runs pzn with arguments, on one core when asked, its output thrown away.
ProcessRun RunPzn(const std::vector<std::string>& arguments, bool oneCore) {
  // execv wants a null-terminated array of writable pointers. They point into tool and copies,
  // which must stay unchanged until the child has started.
  std::vector<char*> argv;
  std::string tool = PZN_TOOL;
  argv.push_back(tool.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ProcessRun run;
  // Started before the fork, so the wall time includes starting and loading the process.
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (oneCore) {
      // Picks the first CPU this process may use, since CPU 0 need not be among them. The affinity
      // set here survives execv and so holds for the whole tool run.
      cpu_set_t allowed;
      sched_getaffinity(0, sizeof allowed, &allowed);
      cpu_set_t one;
      CPU_ZERO(&one);
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
          CPU_SET(cpu, &one);
          break;
        }
      }
      sched_setaffinity(0, sizeof one, &one);
    }
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit leaves the stdio buffers and exit handlers inherited
    // from the parent alone, and the non-zero status makes the run count as failed.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child; getrusage for children would give the largest peak of
  // all runs so far.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Linux reports ru_maxrss in units of 1024 bytes.
  run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Names every setting of the profile row, so that the tool prints with the same engine, mode and
// resolution as the halftone-only run.
std::vector<std::string> PrintArguments(const PageCase& c, const std::vector<fs::path>& images,
                                        const fs::path& out) {
  std::vector<std::string> arguments = {"print"};
  for (const fs::path& image : images) arguments.push_back(image.string());
  const std::vector<std::string> settings = {"-o",           out.string(),
                                             "--profile",    profileDir,
                                             "--engine",     c.row.engine,
                                             "--bits",       std::to_string(c.row.bits),
                                             "--media",      c.row.media,
                                             "--colour",     c.row.colour,
                                             "--resolution", Resolution(c.row),
                                             "--mode",       std::to_string(c.mode),
                                             "--ppi",        std::to_string(c.ppi())};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  return arguments;
}

// Keeps the smallest value, with 0 standing for none yet: 120, 100 and 130 in turn leave 100.
void Keep(double& best, double value) {
  if (best == 0 || value < best) best = value;
}

void HalftoneBenchmark(benchmark::State& state, const PageCase& c) {
  for (auto _ : state) {
    std::string error;
    const double ms = HalftoneOnly(c, error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Manual time is given in seconds, while ms is in milliseconds.
    state.SetIterationTime(ms / 1000);
    Keep(figures[CaseName(c)].halftoneMs, ms);
  }
}

void PrintBenchmark(benchmark::State& state, const PageCase& c, bool oneCore) {
  const fs::path out = scratch / "out";
  for (auto _ : state) {
    // Output of an earlier run is removed before the clock starts, so each run begins without it.
    fs::remove_all(out);
    const ProcessRun run = RunPzn(PrintArguments(c, {scratch / c.imageName()}, out), oneCore);
    if (!run.ok) {
      state.SkipWithError("pzn print failed");
      return;
    }
    state.SetIterationTime(run.wallMs / 1000);
    state.counters["peak_MB"] = run.peakBytes / (1024 * 1024);
    Figures& f = figures[CaseName(c)];
    Keep(oneCore ? f.printOneCoreMs : f.printMs, run.wallMs);
    // The peak in the table comes from runs on all cores only; the one-core peak appears just in
    // the benchmark's counter.
    if (!oneCore) Keep(f.peakBytes, run.peakBytes);
  }
}

// N copies of the page at -j N against one page alone: throughput ratio.
void ScalingBenchmark(benchmark::State& state, const PageCase& c, int jobs,
                      std::map<int, double>& pagesPerSecond) {
  // The copies are made outside the timed loop and stay in scratch, so a later run with more jobs
  // adds only those still lacking.
  std::vector<fs::path> images;
  for (int i = 0; i < jobs; ++i) {
    images.push_back(scratch / ("copy" + std::to_string(i) + ".ppm"));
    if (!fs::exists(images.back())) fs::copy_file(scratch / c.imageName(), images.back());
  }
  const fs::path out = scratch / "out";
  for (auto _ : state) {
    fs::remove_all(out);
    std::vector<std::string> arguments = PrintArguments(c, images, out);
    arguments.push_back("-j");
    arguments.push_back(std::to_string(jobs));
    const ProcessRun run = RunPzn(arguments, false);
    if (!run.ok) {
      state.SkipWithError("pzn print failed");
      return;
    }
    state.SetIterationTime(run.wallMs / 1000);
    state.counters["pages_per_s"] = jobs * 1000 / run.wallMs;
    // A new map entry starts at 0, so the first run sets it and later repetitions can only raise
    // it. Four pages in 2000 ms count as 2 pages per second.
    pagesPerSecond[jobs] = std::max(pagesPerSecond[jobs], jobs * 1000 / run.wallMs);
  }
}

std::string Machine() {
  std::ifstream cpu("/proc/cpuinfo");
  std::string model = "unknown processor";
  for (std::string line; std::getline(cpu, line);) {
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
      // Skips the colon and the space after it.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  char text[256];
  // snprintf cuts the text to fit, so a long model name cannot overrun the buffer.
  std::snprintf(text, sizeof text, "%s, %u cores, load average %.1f at the start", model.c_str(),
                std::thread::hardware_concurrency(), load);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using pzn::bench::TakeFlag;
  // Takes the flags Google Benchmark knows out of argv, so the loop below sees only this program's
  // own and unknown ones.
  benchmark::Initialize(&argc, argv);
  std::string jsonPath;
  std::string jobsText = "0";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!TakeFlag(argument, "profile", &profileDir) &&
        !TakeFlag(argument, "table_json", &jsonPath) && !TakeFlag(argument, "jobs", &jobsText)) {
      std::fprintf(stderr, "pzn_page_bench: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const int jobs = std::stoi(jobsText);
  const std::vector<pzn::scenario::ProfileRow> rows = pzn::scenario::ReadRows(profileDir);
  const std::vector<PageCase> cases = PageCases(rows);
  if (cases.empty()) {
    std::fprintf(stderr, "pzn_page_bench: no rows of modes 7, 8 or 10 in %s\n", profileDir.c_str());
    return 2;
  }
  // The process id keeps runs going on at the same time apart.
  scratch = fs::temp_directory_path() / ("pzn_page_bench_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  for (const PageCase& c : cases) {
    // All pages are written before any benchmark starts, so generating them is never timed.
    WritePhotoPage(scratch / c.imageName(), c.imageWidth(), c.imageHeight());
  }
  // Read before the benchmarks, whose own work would raise the load average.
  const std::string machine = Machine();

  for (const PageCase& c : cases) {
    const std::string name = "page/" + CaseName(c);
    // Each benchmark does one whole page per run and reports its own time. Repetitions asked for
    // on the command line run it again, and figures keeps the fastest.
    benchmark::RegisterBenchmark((name + "/halftone").c_str(), HalftoneBenchmark, c)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/print").c_str(), PrintBenchmark, c, false)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/print_one_core").c_str(), PrintBenchmark, c, true)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  std::map<int, double> pagesPerSecond;
  // With 0, the default, or 1 there is nothing to compare, and pagesPerSecond stays empty.
  if (jobs > 1) {
    // The lone run comes first and gives the speed that the run with all jobs is measured against.
    // std::ref is needed because bound arguments are copied; the map must outlive
    // RunSpecifiedBenchmarks().
    for (int n : {1, jobs}) {
      benchmark::RegisterBenchmark(
          ("page/scaling/" + CaseName(cases.front()) + "/j" + std::to_string(n)).c_str(),
          ScalingBenchmark, cases.front(), n, std::ref(pagesPerSecond))
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(scratch);

  std::printf(
      "\nMachine: %s\nPage: %d x %d pixels at %d ppi (rows under 720 dpi: at their own),"
      " photo-like\n\n",
      machine.c_str(), kPageWidth, kPageHeight, kPixelsPerInch);
  std::printf("%-16s %12s %10s %7s %14s %7s %8s\n", "page", "halftone ms", "print ms", "ratio",
              "one core ms", "ratio", "peak MB");
  std::ostringstream json;
  json << "{\n  \"machine\": \"" << machine << "\",\n  \"pages\": [";
  const char* separator = "\n";
  for (const PageCase& c : cases) {
    const auto found = figures.find(CaseName(c));
    // A case whose halftone benchmark was filtered out or failed has no time to divide by, so it
    // gets no row in the table or the JSON.
    if (found == figures.end() || found->second.halftoneMs <= 0) continue;
    const Figures& f = found->second;
    std::printf("%-16s %12.0f %10.0f %7.2f %14.0f %7.2f %8.1f\n", CaseName(c).c_str(), f.halftoneMs,
                f.printMs, f.printMs / f.halftoneMs, f.printOneCoreMs,
                f.printOneCoreMs / f.halftoneMs, f.peakBytes / (1024 * 1024));
    json << separator << "    {\"page\": \"" << CaseName(c)
         << "\", \"halftone_ms\": " << f.halftoneMs << ", \"print_ms\": " << f.printMs
         << ", \"print_one_core_ms\": " << f.printOneCoreMs << ", \"peak_bytes\": " << f.peakBytes
         << "}";
    // Set after the first entry, so that commas stand only between entries.
    separator = ",\n";
  }
  json << "\n  ]";
  // count() does not insert, unlike operator[], so a run that was filtered out or failed is
  // noticed here and the scaling part is left out.
  if (pagesPerSecond.count(1) != 0 && pagesPerSecond.count(jobs) != 0) {
    // For example, 6 pages per second with 4 jobs against 2 alone is 3.00 x, or 75 % of 4 x.
    const double scaling = pagesPerSecond[jobs] / pagesPerSecond[1];
    std::printf("\n-j %d on %d copies: %.2f pages/s against %.2f alone, %.2f x (%.0f %% of %d x)\n",
                jobs, jobs, pagesPerSecond[jobs], pagesPerSecond[1], scaling, 100 * scaling / jobs,
                jobs);
    json << ",\n  \"scaling\": {\"jobs\": " << jobs << ", \"pages_per_s\": " << pagesPerSecond[jobs]
         << ", \"pages_per_s_alone\": " << pagesPerSecond[1] << "}";
  }
  json << "\n}\n";
  if (!jsonPath.empty()) std::ofstream(jsonPath) << json.str();
  return 0;
}
