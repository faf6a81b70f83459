/*
 * Prints one page: PrintPage opens the image, chooses the profile row, sets up colour conversion
 * and halftoning, streams the bands into the plane writers and the preview, and describes the
 * result in job.json. The colour instance comes first because its table feeds the halftone setup,
 * and it is kept until the page is done. Errors of the image code are rethrown as CommandError,
 * and library result codes become messages that name the call or resource. StageSummary works only
 * from the returned JSON.
 */
#include "pzn/print_job.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "image/colour_conversion.h"
#include "image/dot_planes.h"
#include "image/embedded_profile.h"
#include "image/image_source.h"
#include "image/plane_writer.h"
#include "image/preview.h"
#include "pzn/command_error.h"
#include "pzn/decoders.h"
#include "pzn/page_bands.h"

namespace pzn::cli {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Upper bound in pixels for the longer side of the preview.
constexpr int kLargestPreview = 1200;
// Dots of one page and of one row: bounds on the files a page writes. A
// page of 2^29 dots holds A4 and Letter at 2880 x 1440 dpi; its packed
// planes of seven inks come to under 1 GB.
constexpr int64_t kLargestPage = int64_t{1} << 29;
constexpr int kWidestRow = 1 << 20;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct CmDeleter {
  void operator()(CmInstance* instance) const { CmDelete(instance); }
};
// Serves the exits by exception. On the normal path PrintPage releases the instance and checks the
// result of HalftoneDelete itself, which a deleter cannot report.
struct HalftoneDeleter {
  void operator()(HalftoneInstance* instance) const { HalftoneDelete(instance); }
};

std::string Resolution(const scenario::ProfileRow& row) {
  return std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
}

// The conversion of image rows into the engine's input pixels: 4 bytes
// for the colour engines, 1 for the single-ink ones. transform holds the
// ICC transform when there is one.
PageInput EngineInput(image::ImageSource& source, const std::string& imagePath,
                      const ChosenRow& chosen, const PrintSettings& settings,
                      std::unique_ptr<image::IccTransform>& transform) {
  // Naming either profile turns ICC conversion on. A profile embedded in the image does not do so
  // by itself; it only fills in for a missing input profile.
  const bool icc = !settings.inputIcc.empty() || !settings.outputIcc.empty();
  const image::ImageInfo& info = source.info();
  const image::ColourSpace space = info.space;
  const int width = info.width;
  PageInput input;
  input.image = &source;
  if (chosen.row.engine == "photo") {
    if (icc && settings.inputIcc.empty() && !info.iccProfile.empty()) {
      // The image's embedded profile stands in for --input-icc.
      transform = std::make_unique<image::IccTransform>(info.iccProfile, imagePath,
                                                        settings.outputIcc, space);
    } else if (icc) {
      transform =
          std::make_unique<image::IccTransform>(settings.inputIcc, settings.outputIcc, space);
    }
    // The row function keeps a bare pointer, null without ICC, because std::function needs
    // captures that can be copied. The caller owns the transform and must keep it as long as the
    // returned input is used.
    const image::IccTransform* t = transform.get();
    input.convertRow = [space, width, t](const uint8_t* pixels, uint8_t* out) {
      image::ToInkInputs(pixels, space, width, t, out);
    };
    return input;
  }
  // The other engines refuse ICC options instead of ignoring them, so a page never comes out
  // unconverted without notice.
  if (icc) throw CommandError("ICC profiles serve the four-input tables of engine photo only");
  if (chosen.row.engine == "cmyk") {
    // The fourth input byte of the three-input tables stays 0.
    input.convertRow = [space, width](const uint8_t* pixels, uint8_t* out) {
      image::ToRgb(pixels, space, width, out, 4);
      for (int x = 0; x < width; ++x) out[size_t{4} * x + 3] = 0;
    };
    return input;
  }
  input.bytesPerDot = 1;
  input.convertRow = [space, width](const uint8_t* pixels, uint8_t* out) {
    image::ToInkAmount(pixels, space, width, out);
  };
  return input;
}

// Builds the marker CW:, the key, one byte per ink and the closing FE FF. Key 5 with inks 56 and
// 44 gives 43 57 3A 05 38 2C FE FF. ParseInkIds limits the numbers to 127, so none can equal a
// closing byte.
std::vector<uint8_t> InkIdRecords(int key, const std::vector<int>& ids) {
  std::vector<uint8_t> bytes = {'C', 'W', ':', static_cast<uint8_t>(key)};
  for (int id : ids) bytes.push_back(static_cast<uint8_t>(id));
  bytes.push_back(0xFE);
  bytes.push_back(0xFF);
  return bytes;
}

// Resources are decoded as `pzn inspect` does before the library sees
// them, so that a damaged file is named even where the library would not
// read the damaged part.
std::string CheckResource(const Profile& profile, int number, const Bytes& bytes) {
  // An empty result means no objection. A resource that the manifest does not list, or lists with
  // an unknown kind, passes unchecked, so an incomplete manifest does not stop a print.
  const auto& kinds = profile.manifest.value("resources", nlohmann::json::object());
  const std::string key = std::to_string(number);
  if (!kinds.contains(key) || !kinds.at(key).is_string()) return {};
  const ResourceKind kind = KindFromManifest(kinds.at(key).get<std::string>());
  if (kind == ResourceKind::kUnknown) return {};
  try {
    // The decoded value is dropped; only the exception matters.
    Decode(kind, bytes);
  } catch (const DecodeError& e) {
    return std::string("malformed ") + KindName(kind) + ": " + e.what();
  }
  return {};
}

[[noreturn]] void ReportFailure(const std::string& call, int32_t rc, int32_t resource, bool missing,
                                const scenario::ResourceStore& store) {
  // A resource counted as missing may have been refused by the check set on the store. The
  // recorded refusal is then the more useful message, and only without one is the resource called
  // missing.
  if (missing) {
    const std::string* refusal = store.Refusal(resource);
    if (refusal != nullptr) {
      throw CommandError("resource " + std::to_string(resource) + " in " + store.directory() +
                         ": " + *refusal);
    }
    throw CommandError("resource " + std::to_string(resource) + " is missing from " +
                       store.directory());
  }
  std::string message = call + " returned " + scenario::ResultName(rc);
  // Callers pass a negative number when no resource is involved, as for HalftoneDelete.
  if (resource >= 0) message += " for resource " + std::to_string(resource);
  throw CommandError(message);
}

// Entry 0 is left out at either depth. With one bit there is a single size, so entry 1 is reported
// simply as dots.
json DotCounts(const std::array<int64_t, 4>& counts, int bits) {
  if (bits == 1) return {{"dots", counts[1]}};
  return {{"small", counts[1]}, {"medium", counts[2]}, {"large", counts[3]}};
}

// Peak resident memory of the process so far.
int64_t PeakMemoryBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes. The figure belongs to the process, so pages printed
  // earlier or in parallel count towards it.
  return int64_t{usage.ru_maxrss} * 1024;
}

// An ink called "light cyan" as plane 1 gives the file stem plane1-light-cyan.
std::string FileSafe(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

}  // namespace

// The image, row, page size and library setup are settled before the first output file is opened,
// so a failure in any of them leaves no partial planes behind.
json PrintPage(const Profile& profile, const PrintSettings& settings, const std::string& imagePath,
               const std::string& outDir, Progress& progress) {
  const Clock::time_point started = Clock::now();
  json job;
  // The JSON object keeps its members in a map, so this reference stays valid while other keys are
  // added to job.
  json& timings = job["timings_ms"];
  std::unique_ptr<image::ImageSource> source;
  try {
    source = image::OpenImage(imagePath);
    // Without profiles the conversions assume sRGB (or gray of gamma 2.2).
    if (settings.inputIcc.empty() && settings.outputIcc.empty()) {
      source = image::InBuiltInSpace(std::move(source), imagePath);
    }
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  const double openMs = MillisecondsSince(started);
  // Bound only now, since the source may have been replaced above.
  const image::ImageInfo& picture = source->info();

  const ChosenRow chosen = ChooseRow(profile, settings, picture.space);
  const scenario::ProfileRow& row = chosen.row;
  Clock::time_point step = Clock::now();
  std::unique_ptr<image::IccTransform> transform;
  PageInput input;
  try {
    input = EngineInput(*source, imagePath, chosen, settings, transform);
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  const double transformMs = MillisecondsSince(step);

  // With pixelPerDot the resolution cancels out below, so the page has as many dots as the image
  // has pixels, also where the two resolutions differ.
  const int ppi = settings.pixelPerDot ? row.hRes : settings.pixelsPerInch;
  const int ppiDown = settings.pixelPerDot ? row.vRes : settings.pixelsPerInch;
  // An image 1800 pixels wide at 180 ppi and 1440 dpi gives 1800 * 1440 / 180 = 14400 dots. The
  // product is formed in 64 bits and the quotient rounds down; one pixel at 2880 ppi would give 0,
  // which is raised to 1.
  const int64_t dotsWide = std::max<int64_t>(1, int64_t{picture.width} * row.hRes / ppi);
  const int64_t dotsHigh = std::max<int64_t>(1, int64_t{picture.height} * row.vRes / ppiDown);
  if (dotsWide * dotsHigh > kLargestPage || dotsWide > kWidestRow) {
    throw CommandError(imagePath + ": the page would be " + std::to_string(dotsWide) + " x " +
                       std::to_string(dotsHigh) + " dots; raise --ppi or lower the resolution");
  }
  // The test above limits the width to 2^20 and, as the width is at least 1, the height to 2^29,
  // so both fit an int.
  const int width = static_cast<int>(dotsWide);
  const int height = static_cast<int>(dotsHigh);

  scenario::ResourceStore store(profile.directory);
  // Set before the first library sequence runs, so that the resources it loads are already
  // checked.
  store.SetCheck(
      [&profile](int number, const Bytes& bytes) { return CheckResource(profile, number, bytes); });
  scenario::CmOptions options;
  // The key is looked up only when ink numbers were given, so a profile without ink control still
  // prints without them.
  if (!settings.inkIds.empty()) {
    options.inkIds = InkIdRecords(profile.manifest.at("ink_control").at("key"), settings.inkIds);
  }
  step = Clock::now();
  scenario::CmResult cm = scenario::RunColourConversion(store, row, chosen.mode, options);
  // Ownership is taken before the result code is examined, so an instance that was created but
  // failed later is still deleted.
  std::unique_ptr<CmInstance, CmDeleter> cmInstance(cm.instance);
  if (cm.rc != RC_OK) {
    // A negative resource number means that creating the instance failed; otherwise loading that
    // resource did.
    ReportFailure(cm.failedResource < 0 ? "CmNew" : "CmSetResource", cm.rc, cm.failedResource,
                  cm.missing, store);
  }
  timings["colour_table"] = MillisecondsSince(step);

  step = Clock::now();
  // Needs the finished colour table and the width in dots, hence its place after both.
  const scenario::HalftoneSetup setup =
      scenario::SetUpHalftone(store, row, chosen.mode, CmGetLut(cmInstance.get()), width);
  if (setup.rc != RC_OK) {
    ReportFailure(setup.failedCall, setup.rc, setup.failedResource, setup.missing, store);
  }
  std::unique_ptr<HalftoneInstance, HalftoneDeleter> halftone(setup.instance);
  timings["halftone_setup"] = MillisecondsSince(step);

  image::PlaneLayout layout;
  layout.width = width;
  layout.planes = scenario::PlanesOf(chosen.mode);
  layout.bits = row.bits;
  // Four spare bytes per plane take the filler dot an odd band writes past its end.
  layout.planeStride = layout.DotBytes() + 4;

  step = Clock::now();
  std::filesystem::create_directories(outDir);
  const std::vector<std::string> inks = InksOf(profile, row.engine);
  // Written as two negations so that kBoth makes both flags true, and no value makes both false.
  const bool packed = settings.planeFiles != PlaneFiles::kViewable;
  const bool viewable = settings.planeFiles != PlaneFiles::kPacked;
  json planes = json::array();
  std::vector<std::unique_ptr<image::PlaneWriter>> writers;
  // Divides rounding up, so the longer side stays within the limit. An image of 3000 x 2000 gives
  // (3000 + 1199) / 1200 = 3 and a preview of 1000 x 666; one of up to 1200 pixels gives 1 and
  // keeps its size.
  const int shrink =
      (std::max(picture.width, picture.height) + kLargestPreview - 1) / kLargestPreview;
  // A very narrow image could shrink to nothing: 6000 x 3 has a shrink of 5, and 3 / 5 is 0, so at
  // least one pixel is kept.
  const int previewWidth = std::max(1, picture.width / shrink);
  const int previewHeight = std::max(1, picture.height / shrink);
  // Declared before the preview builder, whose callback writes through this pointer; destruction
  // in reverse order keeps the file alive longer than the builder.
  std::unique_ptr<image::PreviewPngWriter> previewFile;
  std::unique_ptr<image::PreviewBuilder> preview;
  try {
    for (int p = 0; p < layout.planes; ++p) {
      // The mode decides the number of planes and the profile the ink names; a plane beyond the
      // names is called by its number.
      const std::string ink =
          p < static_cast<int>(inks.size()) ? inks[p] : "plane " + std::to_string(p);
      const std::string stem = "plane" + std::to_string(p) + "-" + FileSafe(ink);
      const std::string packedFile = packed ? stem + ".dots" : "";
      const std::string viewableFile = viewable ? stem + (row.bits == 1 ? ".pbm" : ".pgm") : "";
      writers.push_back(std::make_unique<image::PlaneWriter>(
          layout, p, height, packed ? outDir + "/" + packedFile : "",
          viewable ? outDir + "/" + viewableFile : ""));
      // When both kinds are written, "file" names the packed one, and the two further keys tell
      // them apart.
      json plane = {{"plane", p}, {"ink", ink}, {"file", packed ? packedFile : viewableFile}};
      if (packed) plane["packed_file"] = packedFile;
      if (viewable) plane["viewable_file"] = viewableFile;
      planes.push_back(plane);
    }
    previewFile = std::make_unique<image::PreviewPngWriter>(outDir + "/preview.png", previewWidth,
                                                            previewHeight);
    preview = std::make_unique<image::PreviewBuilder>(
        layout, height, ColoursOf(profile, inks), previewWidth, previewHeight,
        [&previewFile](const uint8_t* rgb) { previewFile->WriteRow(rgb); });
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  const double openFilesMs = MillisecondsSince(step);

  // Added only now, so a page that failed earlier leaves no rows in the shared progress that would
  // never be completed.
  progress.AddWork(height);
  PageResult page;
  try {
    page = HalftonePage(
        halftone.get(), chosen.mode, layout, height, input,
        [&](const uint8_t* rows, int count) {
          for (const auto& writer : writers) writer->AddRows(rows, count);
          preview->AddRows(rows, count);
        },
        progress);
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  // The message gives the failed band inclusively: first row 8 with 4 rows reads "rows 8 to 11".
  if (page.rc != RC_OK) {
    throw CommandError("Halftone returned " + std::string(scenario::ResultName(page.rc)) +
                       " for mode " + std::to_string(chosen.mode) + " at " + Resolution(row) +
                       ", rows " + std::to_string(page.failedRow) + " to " +
                       std::to_string(page.failedRow + page.failedRows - 1) +
                       (page.rc == RC_UNSUPPORTED ? " (the engine does not serve this case)" : ""));
  }
  // release gives up ownership first, or the deleter would delete the instance a second time when
  // the function ends.
  const int32_t deleted = HalftoneDelete(halftone.release());
  if (deleted != RC_OK) ReportFailure("HalftoneDelete", deleted, -1, false, store);

  step = Clock::now();
  try {
    // Index p fits both lists because each plane added its writer and its JSON entry in the same
    // pass. The counts are read after Finish.
    for (size_t p = 0; p < writers.size(); ++p) {
      writers[p]->Finish();
      planes[p]["dot_counts"] = DotCounts(writers[p]->counts(), row.bits);
    }
    previewFile->Finish();
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  const double closingMs = MillisecondsSince(step);
  // The stages of the band loop overlap in time, so these are busy times. Their sum can exceed the
  // total, while banding_wall is the elapsed time of the loop.
  timings["read"] = openMs + page.times.readMs;
  timings["input_conversion"] = transformMs + page.times.convertMs;
  timings["halftoning"] = page.times.halftoneMs;
  timings["writing"] = openFilesMs + page.times.writeMs + closingMs;
  timings["banding_wall"] = page.times.wallMs;

  job["input"] = {
      {"file", settings.inputName.empty() ? imagePath : settings.inputName},
      {"width", picture.width},
      {"height", picture.height},
      {"colour_space", image::NameOf(picture.space)},
      {"conversion", settings.inputIcc.empty() && settings.outputIcc.empty() ? "built-in" : "icc"}};
  if (!settings.inputIcc.empty()) job["input"]["input_icc"] = settings.inputIcc;
  if (!settings.outputIcc.empty()) job["input"]["output_icc"] = settings.outputIcc;
  job["profile"] = profile.directory;
  job["settings"] = {{"engine", row.engine},
                     {"mode", chosen.mode},
                     {"media", row.media},
                     {"colour", row.colour},
                     {"resolution", Resolution(row)},
                     {"profile_id", row.profileId},
                     {"row_key", row.rowKey},
                     {"name_b_index", row.nameBIndex},
                     {"name_c_index", row.nameCIndex},
                     {"params",
                      {{"paramKind", row.paramKind},
                       {"inputFormat", row.inputFormat},
                       {"method", row.method},
                       {"outputBits", row.bits}}}};
  if (!settings.inkIds.empty()) job["settings"]["ink_ids"] = settings.inkIds;
  job["bits"] = row.bits;
  job["geometry"] = {{"dots_wide", width},
                     {"dots_high", height},
                     {"h_res", row.hRes},
                     {"v_res", row.vRes},
                     {"pixels_per_inch", ppi},
                     {"inches_wide", static_cast<double>(width) / row.hRes},
                     {"inches_high", static_cast<double>(height) / row.vRes},
                     {"plane_stride", layout.planeStride},
                     {"dot_bytes", layout.DotBytes()},
                     {"band_rows", BandRows(chosen.mode)}};
  job["inks"] = inks;
  job["planes"] = planes;
  job["preview"] = {{"file", "preview.png"}, {"width", previewWidth}, {"height", previewHeight}};
  // Taken before job.json is written, so the total does not include that file.
  const double total = MillisecondsSince(started);
  timings["total"] = total;
  json& shares = job["timing_shares"];
  for (const char* stage :
       {"read", "input_conversion", "colour_table", "halftone_setup", "halftoning", "writing"}) {
    // Shares are fractions of the elapsed time and need not add up to 1: 600 ms of reading beside
    // 900 ms of halftoning in a 1000 ms page gives 0.6 and 0.9.
    shares[stage] = total > 0 ? timings[stage].get<double>() / total : 0.0;
  }
  job["peak_memory_bytes"] = PeakMemoryBytes();
  std::ofstream out(outDir + "/job.json");
  out << job.dump(2) << "\n";
  // A stream that could not be opened stays in the failed state, so this one test covers opening
  // as well as the write.
  if (!out) throw CommandError(outDir + "/job.json: cannot write");
  return job;
}

// Gives a line such as "a.png: read 120 ms (12 %), input_conversion 80 ms (8 %), ...; wall 1000
// ms; peak memory 85.0 MB". The keys must match those set by PrintPage, since at() throws for an
// absent one.
std::string StageSummary(const json& job) {
  const json& timings = job.at("timings_ms");
  const json& shares = job.at("timing_shares");
  std::string line = job.at("input").at("file").get<std::string>() + ":";
  const char* separator = " ";
  for (const char* stage :
       {"read", "input_conversion", "colour_table", "halftone_setup", "halftoning", "writing"}) {
    char part[96];
    // snprintf cuts a text that is too long for the buffer, so an unusually large number shortens
    // the line instead of overrunning it.
    std::snprintf(part, sizeof part, "%s%s %.0f ms (%.0f %%)", separator, stage,
                  timings.at(stage).get<double>(), 100 * shares.at(stage).get<double>());
    line += part;
    separator = ", ";
  }
  char end[96];
  std::snprintf(end, sizeof end, "; wall %.0f ms; peak memory %.1f MB",
                timings.at("total").get<double>(),
                job.at("peak_memory_bytes").get<double>() / (1024 * 1024));
  return line + end;
}

}  // namespace pzn::cli
