/*
 * Provides the print subcommand: CLI11 fills a shared options object, and Run checks the input,
 * loads the profile, makes the folders and expands the images into items. A pool of threads then
 * prints the items through PrintPage. The threads share an index that hands out the items, one
 * failure slot per item and a lock around standard output. Failures are reported in item order
 * once all threads have joined.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/document_pages.h"
#include "pzn/output_folder.h"
#include "pzn/page_setting_options.h"
#include "pzn/print_job.h"

namespace pzn::cli {
namespace {

struct PrintOptions {
  std::vector<std::string> images;
  std::string profileDir;
  std::string outDir;
  std::string inkIds;
  std::string pages;
  // 0 leaves the number of threads to the hardware.
  int jobs = 0;
  bool force = false;
  std::string planes = "packed";
  PrintSettings settings;
};

// One output directory per image: OUTDIR itself for a single image, else
// a directory named after each image.
std::vector<std::string> OutputDirectories(const PrintOptions& o) {
  if (o.images.size() == 1) return {o.outDir};
  std::vector<std::string> dirs;
  std::set<std::string> used;
  for (const std::string& image : o.images) {
    std::string stem = std::filesystem::path(image).stem().string();
    // The insertion both tests a name and reserves it. The images a/x.png, b/x.png and c/x.tif get
    // the folders x, x-2 and x-3.
    for (int n = 2; !used.insert(stem).second; ++n) {
      stem = std::filesystem::path(image).stem().string() + "-" + std::to_string(n);
    }
    dirs.push_back(o.outDir + "/" + stem);
  }
  return dirs;
}

// Images are checked before any work starts, so that a misspelt name
// does not surface after the others have been printed.
void CheckImages(const std::vector<std::string>& images) {
  namespace fs = std::filesystem;
  for (const std::string& image : images) {
    // With an error code, status reports a missing file through its result instead of throwing, so
    // the user sees the message below.
    std::error_code error;
    const fs::file_status status = fs::status(image, error);
    if (!fs::exists(status)) throw CommandError(image + ": no such file");
    if (fs::is_directory(status)) throw CommandError(image + ": is a folder, not an image");
  }
}

// Prefixes a batch's failure with its image, unless the message names it.
std::string FailureLine(const std::string& image, const std::string& message, bool batch) {
  if (!batch || message.find(image) != std::string::npos) return message;
  return image + ": " + message;
}

void Run(PrintOptions& o) {
  // The check on --planes admits three words, so the last branch stands for packed.
  o.settings.planeFiles = o.planes == "pgm"    ? PlaneFiles::kViewable
                          : o.planes == "both" ? PlaneFiles::kBoth
                                               : PlaneFiles::kPacked;
  if (!o.inkIds.empty()) o.settings.inkIds = ParseInkIds(o.inkIds);
  CheckImages(o.images);
  const Profile profile =
      LoadProfile(o.profileDir.empty() ? DefaultProfileDirectory() : o.profileDir);
  // An engine given by name fixes the row whatever the image: the settings
  // are checked against the profile once, before any image is read.
  if (o.settings.engine != "auto") ChooseRow(profile, o.settings, image::ColourSpace::kRgb);
  // The output folder is touched only after the ink numbers, the images and the profile have been
  // accepted, so a mistake in those leaves an existing job in place.
  PrepareOutputFolder(o.outDir, o.force);
  const std::vector<std::string> outDirs = OutputDirectories(o);
  for (const std::string& dir : outDirs) CreateFolder(dir);
  // Declared outside the workers so that it lives past the join, as long as the items it produced
  // are in use.
  DocumentPages documents;
  const std::vector<PrintItem> items =
      documents.Expand(o.images, outDirs, profile, o.settings,
                       o.pages.empty() ? PageRange{} : ParsePageRange(o.pages));
  for (const PrintItem& item : items) {
    if (item.renderedPage) CreateFolder(item.outDir);
  }
  std::vector<std::string> failures(items.size());
  // Each thread writes only the slots of its own items, so no lock is needed. The elements are
  // char because vector<bool> packs neighbours into one word, and writes to them from two threads
  // would collide.
  std::vector<char> usageFailures(items.size(), 0);
  std::atomic<size_t> nextImage{0};
  Progress progress;
  std::mutex summaryMutex;
  // Each page runs on its own thread with its own instances.
  auto worker = [&] {
    // The atomic increment gives each index to a single thread. A thread that draws an index past
    // the end stops.
    for (size_t i = nextImage++; i < items.size(); i = nextImage++) {
      // An exception leaving a thread function would end the process. Failures are therefore kept
      // as text, and the thread goes on to the next item.
      try {
        // Copied per item, since a rendered page changes fields that the other threads read from
        // the shared options.
        PrintSettings settings = o.settings;
        if (items[i].renderedPage) {
          settings.pixelPerDot = true;
          settings.inputName = items[i].name;
        }
        const nlohmann::json job =
            PrintPage(profile, settings, items[i].input, items[i].outDir, progress);
        // Taken after PrintPage has returned, so pages print in parallel and only the summary
        // lines wait for each other.
        const std::lock_guard<std::mutex> lock(summaryMutex);
        std::cout << StageSummary(job) << "\n";
      } catch (const UsageError& e) {
        failures[i] = e.what();
        usageFailures[i] = 1;
      } catch (const std::filesystem::filesystem_error& e) {
        failures[i] = e.path1().string() + ": " + e.code().message();
      } catch (const std::bad_alloc&) {
        failures[i] = items[i].name + ": out of memory";
      } catch (const std::exception& e) {
        failures[i] = e.what();
      }
    }
  };
  // hardware_concurrency may return 0, which max raises to 1. More threads than items are
  // pointless: --jobs 8 with three items starts three.
  const unsigned threads =
      std::max(1u, std::min<unsigned>(o.jobs > 0 ? o.jobs : std::thread::hardware_concurrency(),
                                      static_cast<unsigned>(items.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  // Every failure on a line of its own; the last one ends the command.
  std::vector<size_t> failed;
  for (size_t i = 0; i < failures.size(); ++i) {
    // An empty slot marks an item that was printed.
    if (!failures[i].empty()) failed.push_back(i);
  }
  if (failed.empty()) return;
  const bool batch = items.size() > 1;
  // A page rendered from a document is named even when it is the only item.
  auto line = [&](size_t i) {
    return FailureLine(items[i].name, failures[i], batch || items[i].renderedPage);
  };
  // All but the last failure are printed here. With failures 0, 2 and 5, the lines for 0 and 2 go
  // to the error stream and 5 is thrown below.
  for (size_t n = 0; n + 1 < failed.size(); ++n) std::cerr << "pzn: " << line(failed[n]) << "\n";
  const std::string last = line(failed.back());
  // A single failure of another kind makes the whole command end with CommandError instead of
  // UsageError.
  const bool allUsage =
      std::all_of(failed.begin(), failed.end(), [&](size_t i) { return usageFailures[i] != 0; });
  if (allUsage) throw UsageError(last);
  throw CommandError(last);
}

}  // namespace

void AddPrint(CLI::App& app) {
  // CLI11 keeps references to these fields until the parse, long after this function has returned.
  // The copy of the pointer in the callback keeps the object alive.
  auto o = std::make_shared<PrintOptions>();
  CLI::App* print = app.add_subcommand("print", "Halftone images with a printer profile");
  print
      ->add_option("IMAGE", o->images,
                   "PNG, TIFF, JPEG or PNM images (8 or 16 bits per channel), PDF or PostScript "
                   "documents")
      ->required();
  print
      ->add_option("-o,--output", o->outDir,
                   "Folder for the job's files; one folder per image below it for several")
      ->required();
  print->add_flag("--force", o->force,
                  "Replace the job already in the output folder (its own files only)");
  AddPageSettingOptions(*print, o->settings, o->profileDir, o->inkIds);
  print
      ->add_option("--planes", o->planes,
                   "Plane files: packed (as the library wrote them), pgm (PGM or PBM) or both")
      ->check(CLI::IsMember({"packed", "pgm", "both"}))
      ->capture_default_str();
  // A CLI11 check returns an empty string to accept a value and a message to refuse it. The parsed
  // range is dropped here; Run parses the text again.
  print->add_option("--pages", o->pages, "Pages of PDF and PostScript inputs: N, N-M or N-")
      ->check([](const std::string& text) {
        try {
          ParsePageRange(text);
        } catch (const CommandError& e) {
          // The parser names the option itself.
          const std::string message = e.what();
          return message.substr(message.find(": ") + 2);
        }
        return std::string();
      })
      ->default_str("all");
  print->add_option("-j,--jobs", o->jobs, "Images processed in parallel")
      ->check(CLI::Range(1, 256))
      ->default_str("one per core");
  print->callback([o] { Run(*o); });
}

}  // namespace pzn::cli
