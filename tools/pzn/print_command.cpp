#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/print_job.h"

namespace pzn::cli {
namespace {

struct PrintOptions {
  std::vector<std::string> images;
  std::string profileDir;
  std::string outDir;
  std::string inkIds;
  int jobs = 0;
  PrintSettings settings;
};

std::vector<int> ParseInkIds(const std::string& text) {
  std::vector<int> ids;
  std::string item;
  std::istringstream s(text);
  while (std::getline(s, item, ',')) {
    size_t used = 0;
    int id = -1;
    try {
      id = std::stoi(item, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != item.size() || id < 0 || id > 127) {
      throw CommandError("--ink-ids: \"" + item + "\" is not a number from 0 to 127");
    }
    ids.push_back(id);
  }
  if (ids.empty() || ids.size() > 20) throw CommandError("--ink-ids takes 1 to 20 numbers");
  return ids;
}

// One output directory per image: OUTDIR itself for a single image, else
// a directory named after each image.
std::vector<std::string> OutputDirectories(const PrintOptions& o) {
  if (o.images.size() == 1) return {o.outDir};
  std::vector<std::string> dirs;
  std::set<std::string> used;
  for (const std::string& image : o.images) {
    std::string stem = std::filesystem::path(image).stem().string();
    for (int n = 2; !used.insert(stem).second; ++n) {
      stem = std::filesystem::path(image).stem().string() + "-" + std::to_string(n);
    }
    dirs.push_back(o.outDir + "/" + stem);
  }
  return dirs;
}

void Run(PrintOptions& o) {
  if (!o.inkIds.empty()) o.settings.inkIds = ParseInkIds(o.inkIds);
  const Profile profile =
      LoadProfile(o.profileDir.empty() ? DefaultProfileDirectory() : o.profileDir);
  const std::vector<std::string> outDirs = OutputDirectories(o);
  std::vector<std::string> failures(o.images.size());
  std::atomic<size_t> nextImage{0};
  Progress progress;
  std::mutex summaryMutex;
  // Each page runs on its own thread with its own instances.
  auto worker = [&] {
    for (size_t i = nextImage++; i < o.images.size(); i = nextImage++) {
      try {
        const nlohmann::json job =
            PrintPage(profile, o.settings, o.images[i], outDirs[i], progress);
        const std::lock_guard<std::mutex> lock(summaryMutex);
        std::cout << StageSummary(job) << "\n";
      } catch (const std::exception& e) {
        failures[i] = e.what();
      }
    }
  };
  const unsigned threads =
      std::max(1u, std::min<unsigned>(o.jobs > 0 ? o.jobs : std::thread::hardware_concurrency(),
                                      static_cast<unsigned>(o.images.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  std::string first;
  int failed = 0;
  for (size_t i = 0; i < failures.size(); ++i) {
    if (failures[i].empty()) continue;
    const std::string line =
        (o.images.size() > 1 ? o.images[i] + ": " : std::string()) + failures[i];
    if (failed++ == 0) {
      first = line;
    } else {
      std::cerr << "pzn: " << line << "\n";
    }
  }
  if (failed > 0) throw CommandError(first);
}

}  // namespace

void AddPrint(CLI::App& app) {
  auto o = std::make_shared<PrintOptions>();
  CLI::App* print = app.add_subcommand("print", "Halftone images with a printer profile");
  print->add_option("IMAGE", o->images, "PNG, TIFF or PNM images, 8 bits per channel")
      ->required()
      ->check(CLI::ExistingFile);
  print->add_option("-o,--output", o->outDir, "Directory for the outputs")->required();
  print->add_option("--profile", o->profileDir,
                    "Built profile directory (default: the demo profile)");
  print->add_option("--media", o->settings.media, "Medium, a name of the index table's list B");
  print->add_option("--colour", o->settings.colour, "Colour setting, a name of list C");
  print->add_option("--resolution", o->settings.resolution, "Resolution, e.g. 1440x720");
  print->add_option("--bits", o->settings.bits, "Bits per dot")->check(CLI::IsMember({1, 2}));
  print->add_option("--engine", o->settings.engine, "Engine: photo, cmyk, gray or auto")
      ->check(CLI::IsMember({"auto", "photo", "cmyk", "gray", "gray1", "gray2"}));
  print->add_option("--ink-ids", o->inkIds,
                    "Identification numbers of the installed inks, e.g. 56,44,50,61,50,47,50");
  print->add_option("--ppi", o->settings.pixelsPerInch, "Image pixels per inch on paper")
      ->check(CLI::Range(10, 2880));
  print->add_option("--input-icc", o->settings.inputIcc, "ICC profile of the images (default sRGB)")
      ->check(CLI::ExistingFile);
  print->add_option("--output-icc", o->settings.outputIcc, "CMYK ICC profile of the printer")
      ->check(CLI::ExistingFile);
  print
      ->add_option("--planes", o->settings.planeFiles,
                   "Plane files: packed (as the library wrote them), pgm (PGM or PBM) or both")
      ->transform(
          CLI::CheckedTransformer(std::map<std::string, PlaneFiles>{{"packed", PlaneFiles::kPacked},
                                                                    {"pgm", PlaneFiles::kViewable},
                                                                    {"both", PlaneFiles::kBoth}}));
  print->add_option("-j,--jobs", o->jobs, "Images processed in parallel (default: one per core)")
      ->check(CLI::Range(1, 256));
  print->callback([o] { Run(*o); });
}

}  // namespace pzn::cli
