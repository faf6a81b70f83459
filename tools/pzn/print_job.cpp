#include "pzn/print_job.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "image/colour_conversion.h"
#include "image/dot_planes.h"
#include "image/image_io.h"
#include "image/preview.h"
#include "pzn/command_error.h"
#include "pzn/decoders.h"
#include "pzn/page_bands.h"

namespace pzn::cli {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kLargestPreview = 1200;
// Dots of one page and of one row: a page is held whole to write its planes.
constexpr int64_t kLargestPage = int64_t{1} << 27;
constexpr int kWidestRow = 1 << 20;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct CmDeleter {
  void operator()(CmInstance* instance) const { CmDelete(instance); }
};
struct HalftoneDeleter {
  void operator()(HalftoneInstance* instance) const { HalftoneDelete(instance); }
};

std::string Resolution(const scenario::ProfileRow& row) {
  return std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
}

// The engine's input pixels for the whole image: 4 bytes for the colour
// engines, 1 for the single-ink ones.
image::Image EngineInput(const image::Image& picture, const ChosenRow& chosen,
                         const PrintSettings& settings) {
  const bool icc = !settings.inputIcc.empty() || !settings.outputIcc.empty();
  if (chosen.row.engine == "photo") {
    std::unique_ptr<image::IccTransform> transform;
    if (icc) {
      transform = std::make_unique<image::IccTransform>(settings.inputIcc, settings.outputIcc,
                                                        picture.space);
    }
    return image::ToInkInputs(picture, transform.get());
  }
  if (icc) throw CommandError("ICC profiles serve the four-input tables of engine photo only");
  if (chosen.row.engine == "cmyk") {
    const image::Image rgb = image::ToRgb(picture);
    image::Image out(rgb.width, rgb.height, image::ColourSpace::kCmyk);
    for (size_t i = 0; i < static_cast<size_t>(rgb.width) * rgb.height; ++i) {
      std::copy_n(&rgb.pixels[i * 3], 3, &out.pixels[i * 4]);
    }
    return out;
  }
  return image::ToInkAmount(picture);
}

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
  const auto& kinds = profile.manifest.value("resources", nlohmann::json::object());
  const std::string key = std::to_string(number);
  if (!kinds.contains(key) || !kinds.at(key).is_string()) return {};
  const ResourceKind kind = KindFromManifest(kinds.at(key).get<std::string>());
  if (kind == ResourceKind::kUnknown) return {};
  try {
    Decode(kind, bytes);
  } catch (const DecodeError& e) {
    return std::string("malformed ") + KindName(kind) + ": " + e.what();
  }
  return {};
}

[[noreturn]] void ReportFailure(const std::string& call, int32_t rc, int32_t resource, bool missing,
                                const scenario::ResourceStore& store) {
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
  if (resource >= 0) message += " for resource " + std::to_string(resource);
  throw CommandError(message);
}

// Dot counts of one plane, by code.
json CountDots(const image::DotPlanes& dots, int plane) {
  int64_t counts[4] = {};
  for (int y = 0; y < dots.height; ++y)
    for (int x = 0; x < dots.width; ++x) ++counts[dots.Code(plane, x, y)];
  if (dots.bits == 1) return {{"dots", counts[1]}};
  return {{"small", counts[1]}, {"medium", counts[2]}, {"large", counts[3]}};
}

std::string FileSafe(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

void WritePlane(const image::DotPlanes& dots, int plane, const std::string& path) {
  image::Image gray(dots.width, dots.height, image::ColourSpace::kGray);
  for (int y = 0; y < dots.height; ++y) {
    for (int x = 0; x < dots.width; ++x) {
      const int code = dots.Code(plane, x, y);
      // Paper white, dots dark: the larger the dot, the darker.
      *gray.At(x, y) = static_cast<uint8_t>(dots.bits == 1 ? code : 3 - code);
    }
  }
  if (dots.bits == 1) {
    image::WritePbm(path, gray);
  } else {
    image::WritePgm(path, gray, 3);
  }
}

}  // namespace

json PrintPage(const Profile& profile, const PrintSettings& settings, const std::string& imagePath,
               const std::string& outDir, Progress& progress) {
  const Clock::time_point started = Clock::now();
  json job;
  json& timings = job["timings_ms"];
  image::Image picture;
  try {
    picture = image::ReadImage(imagePath);
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  timings["read"] = MillisecondsSince(started);

  const ChosenRow chosen = ChooseRow(profile, settings, picture.space);
  const scenario::ProfileRow& row = chosen.row;
  Clock::time_point step = Clock::now();
  image::Image input;
  try {
    input = EngineInput(picture, chosen, settings);
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  timings["input_conversion"] = MillisecondsSince(step);

  const int ppi = settings.pixelsPerInch;
  const int64_t dotsWide = std::max<int64_t>(1, int64_t{picture.width} * row.hRes / ppi);
  const int64_t dotsHigh = std::max<int64_t>(1, int64_t{picture.height} * row.vRes / ppi);
  if (dotsWide * dotsHigh > kLargestPage || dotsWide > kWidestRow) {
    throw CommandError(imagePath + ": the page would be " + std::to_string(dotsWide) + " x " +
                       std::to_string(dotsHigh) + " dots; raise --ppi or lower the resolution");
  }
  const int width = static_cast<int>(dotsWide);
  const int height = static_cast<int>(dotsHigh);
  progress.AddWork(height);

  scenario::ResourceStore store(profile.directory);
  store.SetCheck(
      [&profile](int number, const Bytes& bytes) { return CheckResource(profile, number, bytes); });
  scenario::CmOptions options;
  if (!settings.inkIds.empty()) {
    options.inkIds = InkIdRecords(profile.manifest.at("ink_control").at("key"), settings.inkIds);
  }
  step = Clock::now();
  scenario::CmResult cm = scenario::RunColourConversion(store, row, chosen.mode, options);
  std::unique_ptr<CmInstance, CmDeleter> cmInstance(cm.instance);
  if (cm.rc != RC_OK) {
    ReportFailure(cm.failedResource < 0 ? "CmNew" : "CmSetResource", cm.rc, cm.failedResource,
                  cm.missing, store);
  }
  timings["colour_table"] = MillisecondsSince(step);

  step = Clock::now();
  const scenario::HalftoneSetup setup =
      scenario::SetUpHalftone(store, row, chosen.mode, CmGetLut(cmInstance.get()), width);
  if (setup.rc != RC_OK) {
    ReportFailure(setup.failedCall, setup.rc, setup.failedResource, setup.missing, store);
  }
  std::unique_ptr<HalftoneInstance, HalftoneDeleter> halftone(setup.instance);
  timings["halftone_setup"] = MillisecondsSince(step);

  step = Clock::now();
  // Modes 7 and 8 draw from a generator of the calling thread that starts
  // at 1 in each new thread: a thread of the page's own gives every page
  // the dots it gives alone, whatever ran before on the caller's thread.
  PageResult page;
  std::thread pageThread([&] {
    page = HalftonePage(halftone.get(), chosen.mode, row.bits, input, width, height, progress);
  });
  pageThread.join();
  if (page.rc != RC_OK) {
    throw CommandError("Halftone returned " + std::string(scenario::ResultName(page.rc)) +
                       " for mode " + std::to_string(chosen.mode) + " at " + Resolution(row) +
                       ", rows " + std::to_string(page.failedRow) + " to " +
                       std::to_string(page.failedRow + page.failedRows - 1) +
                       (page.rc == RC_UNSUPPORTED ? " (the engine does not serve this case)" : ""));
  }
  const image::DotPlanes& dots = page.dots;
  const int32_t deleted = HalftoneDelete(halftone.release());
  if (deleted != RC_OK) ReportFailure("HalftoneDelete", deleted, -1, false, store);
  timings["halftoning"] = MillisecondsSince(step);

  step = Clock::now();
  std::filesystem::create_directories(outDir);
  const std::vector<std::string> inks = InksOf(profile, row.engine);
  json planes = json::array();
  for (int p = 0; p < dots.planes; ++p) {
    const std::string ink =
        p < static_cast<int>(inks.size()) ? inks[p] : "plane " + std::to_string(p);
    const std::string file =
        "plane" + std::to_string(p) + "-" + FileSafe(ink) + (row.bits == 1 ? ".pbm" : ".pgm");
    try {
      WritePlane(dots, p, outDir + "/" + file);
    } catch (const image::ImageError& e) {
      throw CommandError(e.what());
    }
    planes.push_back(
        {{"plane", p}, {"ink", ink}, {"file", file}, {"dot_counts", CountDots(dots, p)}});
  }
  const int shrink =
      (std::max(picture.width, picture.height) + kLargestPreview - 1) / kLargestPreview;
  const int previewWidth = std::max(1, picture.width / shrink);
  const int previewHeight = std::max(1, picture.height / shrink);
  try {
    image::WritePng(outDir + "/preview.png", image::MakePreview(dots, ColoursOf(profile, inks),
                                                                previewWidth, previewHeight));
  } catch (const image::ImageError& e) {
    throw CommandError(e.what());
  }
  timings["writing"] = MillisecondsSince(step);

  job["input"] = {
      {"file", imagePath},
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
                     {"plane_stride", dots.planeStride},
                     {"band_rows", BandRows(chosen.mode)}};
  job["inks"] = inks;
  job["planes"] = planes;
  job["preview"] = {{"file", "preview.png"}, {"width", previewWidth}, {"height", previewHeight}};
  timings["total"] = MillisecondsSince(started);
  std::ofstream out(outDir + "/job.json");
  out << job.dump(2) << "\n";
  if (!out) throw CommandError(outDir + "/job.json: cannot write");
  return job;
}

}  // namespace pzn::cli
