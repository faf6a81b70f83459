// `pzn quality`: prints an image as `pzn print` does and compares the
// preview with the original.
#include <filesystem>
#include <iostream>

#include "image/image_io.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/page_setting_options.h"
#include "pzn/print_job.h"
#include "quality/print_quality.h"

namespace pzn::cli {
namespace {

// The target of the command line options. The ink numbers arrive as text in inkIds and are parsed
// into settings by Run.
struct QualityOptions {
  std::string image;
  std::string profileDir;
  std::string outDir;
  std::string inkIds;
  PrintSettings settings;
};

// Prints first, then builds the comparison from the files that the print left in outDir. The job
// description returned by PrintPage is the link between the two halves: it names the preview, the
// engine and the plane files.
void Run(QualityOptions& o) {
  // Parsed before the profile is loaded, so a malformed list is met before any printing is done.
  if (!o.inkIds.empty()) o.settings.inkIds = ParseInkIds(o.inkIds);
  // The coverage pictures read the viewable plane files back.
  o.settings.planeFiles = PlaneFiles::kViewable;
  const Profile profile =
      LoadProfile(o.profileDir.empty() ? DefaultProfileDirectory() : o.profileDir);
  Progress progress;
  const nlohmann::json job = PrintPage(profile, o.settings, o.image, o.outDir, progress);
  // Errors in reading or writing pictures become CommandError here; the print itself lies outside
  // this block.
  try {
    quality::PrintedPage page;
    page.original = image::ReadImage(o.image);
    page.preview =
        image::ReadImage(o.outDir + "/" + job.at("preview").at("file").get<std::string>());
    // Taken from the job and not from the options, where the engine may still be "auto" or "gray",
    // neither of which names an entry in the manifest.
    page.engine = job.at("settings").at("engine").get<std::string>();
    const std::vector<std::string> inks = InksOf(profile, page.engine);
    const std::vector<image::InkColour> colours = ColoursOf(profile, inks);
    for (const auto& plane : job.at("planes")) {
      const size_t p = plane.at("plane").get<size_t>();
      quality::InkPlane ink;
      ink.name = plane.at("ink").get<std::string>();
      // Colours are matched by plane number, not by position in the job's list. A plane beyond the
      // engine's inks keeps the default colour of InkPlane.
      if (p < colours.size()) ink.colour = colours[p];
      // The preview's size is passed along so that coverage is read for the same pixel grid as the
      // preview.
      ink.coverage =
          quality::ReadCoverage(o.outDir + "/" + plane.at("viewable_file").get<std::string>(),
                                page.preview.width, page.preview.height);
      page.inks.push_back(std::move(ink));
    }
    page.inGamut = quality::EngineGamut(profile.manifest, page.engine);
    const nlohmann::json report = quality::WriteQualityReport(page, job, o.outDir);
    // The figures printed are read from the finished report, so the console and the report cannot
    // disagree.
    const auto& e = report.at("page").at("delta_e");
    std::cout << o.image << ": mean dE2000 " << e.at("mean") << ", max " << e.at("max")
              << "; report in " << o.outDir << "/report.json\n";
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
}

}  // namespace

void AddQuality(CLI::App& app) {
  // The options below are bound to members of this object, so it must outlive parsing; the
  // callback's copy of the pointer sees to that.
  auto o = std::make_shared<QualityOptions>();
  CLI::App* quality =
      app.add_subcommand("quality", "Print an image and compare the preview with it in CIELAB");
  quality->add_option("IMAGE", o->image, "PNG, TIFF, PNM or JPEG image")
      ->required()
      ->check(CLI::ExistingFile);
  quality->add_option("-o,--output", o->outDir, "Directory for the print, report and pictures")
      ->required();
  AddPageSettingOptions(*quality, o->settings, o->profileDir, o->inkIds);
  quality->callback([o] { Run(*o); });
}

}  // namespace pzn::cli
