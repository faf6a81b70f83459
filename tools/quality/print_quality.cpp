/*
 * Measures how far a print's preview strays from its original in colour, ink amount and gray
 * balance, and writes the findings as PNG pictures and a JSON report. The plane reader and the
 * gamut test supply a page's inks and its printability check; the report function then takes the
 * finished page. It brings the original to the preview's size, turns both into CIELAB and
 * low-passes both alike before comparing them. Tone curves are drawn for any picture, while
 * patches, gray drift, smooth field and targets are worked out only when the original equals the
 * generated test chart pixel for pixel.
 */
#include "quality/print_quality.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "image/image_io.h"
#include "image/test_chart.h"
#include "profile/ink_model.h"
#include "profile/separation.h"
#include "quality/canvas.h"

namespace pzn::quality {
namespace {

using nlohmann::json;

// Mean, largest value and the share of values above a limit.
struct Summary {
  double mean = 0;
  double max = 0;
  // The value 95 percent of the way up the sorted list, so a few outliers do not move it as they
  // move the maximum.
  double p95 = 0;
};

// Takes its list by value because it sorts it, so the caller's map keeps its pixel order. An empty
// list gives all zeros instead of a division by zero.
Summary Summarise(std::vector<double> values) {
  Summary s;
  if (values.empty()) return s;
  for (double v : values) s.mean += v;
  s.mean /= static_cast<double>(values.size());
  std::sort(values.begin(), values.end());
  s.max = values.back();
  // For 200 values the index is 190, the 191st smallest; for a single value it is 0.
  s.p95 = values[std::min(values.size() - 1, values.size() * 95 / 100)];
  return s;
}

// Scales, rounds and scales back: 12.34 with one digit becomes 123.4, then 123, then 12.3. Used on
// figures for the report, after the calculations are done.
double Round(double v, int digits = 2) {
  const double scale = std::pow(10.0, digits);
  return std::round(v * scale) / scale;
}

// Distance from the neutral axis, whatever the lightness: a* = 3 and b* = 4 give 5, and a perfect
// gray gives 0.
double Chroma(const Lab& lab) { return std::hypot(lab[1], lab[2]); }

// Box mean of a map over (2 radius + 1) squared pixels, clipped at the edges.
std::vector<double> BoxMean(const std::vector<double>& map, int width, int height, int radius) {
  // The result goes to a separate map, since averaging in place would feed already smoothed pixels
  // into their neighbours. The work per pixel grows with the square of the radius.
  std::vector<double> out(map.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      // Counts the pixels really inside the picture, so that borders are not pulled towards zero:
      // with radius 1 a corner averages 4 pixels, not 9.
      int n = 0;
      for (int yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy) {
        for (int xx = std::max(0, x - radius); xx <= std::min(width - 1, x + radius); ++xx) {
          sum += map[static_cast<size_t>(yy) * width + xx];
          ++n;
        }
      }
      out[static_cast<size_t>(y) * width + x] = sum / n;
    }
  }
  return out;
}

struct Rect {
  int x0, y0, x1, y1;  // exclusive ends
};

// The inner half of a chart rectangle, in preview pixels.
Rect Inner(int x, int y, int width, int height, double sx, double sy) {
  // Drops a quarter on each side, so that a blurred or shifted patch edge stays out of the mean.
  // With x = 100, width = 40 and sx = 0.5 the columns run from 55 up to, not including, 65.
  Rect r{static_cast<int>((x + width / 4.0) * sx), static_cast<int>((y + height / 4.0) * sy),
         static_cast<int>((x + width * 3 / 4.0) * sx),
         static_cast<int>((y + height * 3 / 4.0) * sy)};
  // A patch that shrinks to less than a pixel still keeps one column and one row, so there is
  // something to average.
  r.x1 = std::max(r.x1, r.x0 + 1);
  r.y1 = std::max(r.y1, r.y0 + 1);
  return r;
}

// Reads three bytes per pixel, so the picture must be RGB and the rectangle must lie inside it.
std::array<double, 3> MeanRgb(const image::Image& picture, const Rect& r) {
  std::array<double, 3> sum{};
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const uint8_t* p = picture.At(x, y);
      for (int k = 0; k < 3; ++k) sum[k] += p[k];
      ++n;
    }
  }
  // An empty rectangle yields zeros rather than a division by zero.
  for (double& v : sum) v /= std::max(1, n);
  return sum;
}

// CIELAB of an sRGB colour given in fractional 0 ... 255 values.
Lab LabOfMean(const std::array<double, 3>& rgb) {
  // Keeps the fractions of a mean that 8-bit pixels would lose. A transform is built and freed on
  // each call, which suits one call per patch or ramp point; whole pictures go through LabOf,
  // which builds it once.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  // LittleCMS lets the profiles be closed as soon as the transform exists; only the transform must
  // live until the conversion is done.
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  // LittleCMS takes floating-point RGB as 0 ... 1, not 0 ... 255.
  const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  cmsCIELab out{};
  cmsDoTransform(transform, in, &out, 1);
  cmsDeleteTransform(transform);
  return {out.L, out.a, out.b};
}

// The sum may well pass 100: two inks covering 0.8 and 0.5 of a pixel give 130 percent.
double TotalInk(const std::vector<InkPlane>& inks, int x, int y) {
  double total = 0;
  for (const InkPlane& ink : inks) total += ink.coverage.At(x, y);
  return 100.0 * total;
}

Colour InkColourOf(const InkPlane& ink) {
  Colour c{};
  // Full reflectance maps to 200 instead of 255, which keeps even the lightest ink off the
  // canvas's white. Values must stay within 0 ... 1 to fit the byte.
  for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(std::lround(ink.colour[k] * 200));
  // Inks as light as paper are drawn darker, so that their curve shows.
  return c;
}

void ColourBar(Canvas& canvas, int x, int y, int height, double maxValue, const std::string& label,
               double tick) {
  // Row 0 is the bottom of the bar and has heat value 0; the top row has 1. The height must be at
  // least 2, as the scale divides by height - 1.
  for (int i = 0; i < height; ++i) {
    canvas.Box(x, y + height - 1 - i, x + 14, y + height - i,
               HeatColour(static_cast<double>(i) / (height - 1)));
  }
  // The small allowance keeps the top tick when repeated adding lands a hair above maxValue. The
  // tick must be positive or the loop would not end.
  for (double v = 0; v <= maxValue + 1e-9; v += tick) {
    // For a bar 300 high with maxValue 10, the tick at 2 lies lround(59.8) = 60 rows above the
    // bottom one.
    const int yy = y + height - 1 - static_cast<int>(std::lround(v / maxValue * (height - 1)));
    char text[16];
    std::snprintf(text, sizeof text, "%g", v);
    // Three pixels up centres the 7 pixel high digits on the tick's row.
    canvas.Text(x + 18, yy - 3, text, {40, 40, 40});
  }
  canvas.Text(x, y - 12, label, {40, 40, 40});
}

// A map of per-pixel values in heat colours beside a colour bar.
void WriteMap(const std::string& path, const std::string& title, const std::vector<double>& map,
              int width, int height, double maxValue, const std::string& unit, double tick) {
  const int margin = 40;
  // The additional 70 pixels on the right hold the colour bar and its numbers.
  Canvas canvas(width + 2 * margin + 70, height + 2 * margin + 10);
  canvas.Text(margin, 12, title, {40, 40, 40}, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Forty shades: finer ones would show only halftone residue.
      const double shade = std::round(map[static_cast<size_t>(y) * width + x] / maxValue * 40) / 40;
      // With maxValue 10 a difference of 3.3 is 13.2 fortieths, drawn as 13 / 40 = 0.325.
      const Colour c = HeatColour(shade);
      canvas.Box(margin + x, margin + y, margin + x + 1, margin + y + 1, c);
    }
  }
  ColourBar(canvas, margin + width + 16, margin + 12, std::min(height - 12, 300), maxValue, unit,
            tick);
  image::WritePng(path, canvas.image());
}

// Builds the chart anew at the picture's size and compares every byte, so one changed pixel makes
// it an ordinary picture. On a mismatch *chart may already be filled; callers go by the return
// value.
bool IsTestChart(const image::Image& original, image::TestChart* chart) {
  if (original.space != image::ColourSpace::kRgb || original.width < 64 || original.height < 48) {
    return false;
  }
  *chart = image::MakeTestChart(original.width, original.height);
  return chart->image.pixels == original.pixels;
}

}  // namespace

// Returns one entry per pixel in row order, so index y * width + x fits both the picture and the
// maps made from it. The input must already be RGB with 8 bits per channel; other pictures go
// through AsRgb first.
std::vector<Lab> LabOf(const image::Image& rgb) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  const size_t count = static_cast<size_t>(rgb.width) * rgb.height;
  std::vector<cmsCIELab> out(count);
  // Row by row: the pixel count of one call is a 32-bit number.
  for (int y = 0; y < rgb.height; ++y) {
    cmsDoTransform(transform, rgb.At(0, y), &out[static_cast<size_t>(y) * rgb.width],
                   static_cast<cmsUInt32Number>(rgb.width));
  }
  cmsDeleteTransform(transform);
  std::vector<Lab> labs(count);
  for (size_t i = 0; i < count; ++i) labs[i] = {out[i].L, out[i].a, out[i].b};
  return labs;
}

double DeltaE2000(const Lab& first, const Lab& second) {
  const cmsCIELab a = {first[0], first[1], first[2]};
  const cmsCIELab b = {second[0], second[1], second[2]};
  // The three ones are the formula's weights for lightness, chroma and hue, left at their
  // reference setting.
  return cmsCIE2000DeltaE(&a, &b, 1.0, 1.0, 1.0);
}

image::Image AsRgb(const image::Image& picture) {
  if (picture.space == image::ColourSpace::kRgb) return picture;
  image::Image out(picture.width, picture.height, image::ColourSpace::kRgb);
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* q = &out.pixels[i * 3];
    if (picture.space == image::ColourSpace::kGray) {
      std::fill(q, q + 3, picture.pixels[i]);
      continue;
    }
    // Whatever is neither RGB nor gray is read as four bytes per pixel in the order C, M, Y, K.
    const uint8_t* p = &picture.pixels[i * 4];
    // The integer division cuts off fractions: C = 55 and K = 55 give 200 * 200 / 255 = 156.
    for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>((255 - p[k]) * (255 - p[3]) / 255);
  }
  return out;
}

image::Image Shrink(const image::Image& picture, int width, int height) {
  if (picture.width == width && picture.height == height) return picture;
  const int channels = picture.channels();
  std::vector<double> sum(static_cast<size_t>(width) * height * channels);
  std::vector<int> count(static_cast<size_t>(width) * height);
  for (int y = 0; y < picture.height; ++y) {
    // The product is taken in 64 bits so that large pictures cannot overflow it. Going from 10
    // rows to 4, row 3 falls into 1 and row 9 into 3, so the result stays below the target height.
    const int py = static_cast<int>(int64_t{y} * height / picture.height);
    for (int x = 0; x < picture.width; ++x) {
      const int px = static_cast<int>(int64_t{x} * width / picture.width);
      const size_t cell = static_cast<size_t>(py) * width + px;
      // Cells may receive different numbers of pixels when the sizes do not divide evenly, so each
      // keeps its own count.
      ++count[cell];
      for (int k = 0; k < channels; ++k) sum[cell * channels + k] += picture.At(x, y)[k];
    }
  }
  image::Image out(width, height, picture.space);
  for (size_t cell = 0; cell < count.size(); ++cell) {
    for (int k = 0; k < channels; ++k) {
      // A cell without input pixels, possible only when the target is larger than the picture,
      // comes out as 0.
      out.pixels[cell * channels + k] =
          static_cast<uint8_t>(std::lround(sum[cell * channels + k] / std::max(1, count[cell])));
    }
  }
  return out;
}

// Reads the plane row by row and adds each dot to the preview pixel it falls in, so the full-size
// plane is never held in memory.
CoverageMap ReadCoverage(const std::string& path, int previewWidth, int previewHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw image::ImageError(path + ": cannot open");
  std::string magic;
  int width = 0;
  int height = 0;
  int maxValue = 1;
  in >> magic >> width >> height;
  // A PBM header has no maximum value; reading one there would eat into the pixel data.
  if (magic == "P5") in >> maxValue;
  // Exactly one whitespace byte separates the header from the binary rows.
  in.get();
  if (!in || (magic != "P5" && magic != "P4") || width <= 0 || height <= 0 ||
      (magic == "P5" && maxValue != 3)) {
    throw image::ImageError(path + ": not a plane file (PGM of maxval 3 or PBM)");
  }
  CoverageMap map;
  map.width = previewWidth;
  map.height = previewHeight;
  std::vector<double> sum(static_cast<size_t>(previewWidth) * previewHeight);
  std::vector<int> count(sum.size());
  // The target column of each dot is the same in every row, so it is worked out once.
  std::vector<int> column(width);
  for (int x = 0; x < width; ++x) column[x] = static_cast<int>(int64_t{x} * previewWidth / width);
  // PBM packs eight dots to a byte and pads each row to a whole byte: 10 dots take 2 bytes. The
  // PGM here uses one byte per dot.
  const size_t rowBytes = magic == "P4" ? (static_cast<size_t>(width) + 7) / 8 : width;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < height; ++y) {
    if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes))) {
      throw image::ImageError(path + ": ends early");
    }
    const size_t base = static_cast<size_t>(int64_t{y} * previewHeight / height) * previewWidth;
    for (int x = 0; x < width; ++x) {
      // In a PBM the leftmost dot is the highest bit and 1 means ink: dot 3 is bit 4 of byte 0. In
      // the PGM 3 is bare paper and 0 full ink, so a stored 2 gives 1 / 3; larger values count as
      // bare paper.
      const double covered =
          magic == "P4" ? (row[x / 8] >> (7 - x % 8) & 1) : (3 - std::min<int>(row[x], 3)) / 3.0;
      sum[base + column[x]] += covered;
      ++count[base + column[x]];
    }
  }
  map.values.resize(sum.size());
  for (size_t i = 0; i < sum.size(); ++i) {
    map.values[i] = static_cast<float>(sum[i] / std::max(1, count[i]));
  }
  return map;
}

std::function<bool(const std::array<uint8_t, 3>&)> EngineGamut(const json& manifest,
                                                               const std::string& engine) {
  using profile::InkSet;
  const json colours = manifest.value("ink_colours", json::object());
  // Throws a JSON exception when the manifest lacks the ink. It refers to a local object, so it
  // must not be captured by the functions returned below, which hold copies of what they need.
  auto colourOf = [&colours](const char* ink) { return colours.at(ink).get<profile::Rgb>(); };
  if (engine != "photo" && engine != "cmyk") {
    // Worked out once here, so that the returned test converts only the colour it is asked about.
    const double blackL = LabOfMean(
        {colourOf("black")[0] * 255, colourOf("black")[1] * 255, colourOf("black")[2] * 255})[0];
    return [blackL](const std::array<uint8_t, 3>& rgb) {
      // Only exact grays pass: (128, 128, 127) is out of gamut for a single ink.
      return rgb[0] == rgb[1] && rgb[1] == rgb[2] &&
             LabOfMean({double(rgb[0]), double(rgb[1]), double(rgb[2])})[0] >= blackL;
    };
  }
  profile::SeparationModel model;
  model.set = engine == "photo" ? InkSet::kSevenInk : InkSet::kFourInk;
  const std::vector<const char*> inks =
      engine == "photo"
          ? std::vector<const char*>{"cyan",   "light cyan", "magenta",    "light magenta",
                                     "yellow", "black",      "light black"}
          : std::vector<const char*>{"cyan", "magenta", "yellow", "black"};
  // The model receives colours without names, so the order of the list above has to match the ink
  // order of the chosen set.
  for (const char* ink : inks) model.inks.push_back(colourOf(ink));
  if (manifest.contains("separation")) {
    const json& s = manifest.at("separation");
    // The headroom comes off the limit, and percent becomes a sum of coverages: 300 with a
    // headroom of 10 gives 2.9. Without the "separation" key the model keeps its default limit.
    model.inkLimit = (s.at("ink_limit_percent").get<double>() -
                      s.at("ink_limit_headroom_percent").get<double>()) /
                     100.0;
  }
  // The model is copied into the function, which outlives this call. Each test runs a whole
  // separation, so it is meant for single colours rather than for each pixel.
  return [model](const std::array<uint8_t, 3>& rgb) {
    return profile::Separate(model, {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0}).deltaE <= 1.0;
  };
}

// Each ink's coverage map must have the preview's size, since the same x and y index both. The
// pictures are written along the way and report.json last, so a failure can leave pictures without
// a report.
json WriteQualityReport(const PrintedPage& page, const json& job, const std::string& outDir) {
  const int width = page.preview.width;
  const int height = page.preview.height;
  // Converted before shrinking, so that CMYK inks are multiplied pixel by pixel and not as
  // averages.
  const image::Image original = Shrink(AsRgb(page.original), width, height);
  const std::vector<Lab> wanted = LabOf(original);
  const std::vector<Lab> printed = LabOf(page.preview);
  const size_t pixels = wanted.size();

  json report;
  report["method"] = {
      {"colour_space", "CIELAB, D50, through LittleCMS from sRGB"},
      {"intent", "relative colorimetric: sRGB white is paper white"},
      {"difference", "CIEDE2000"},
      {"compared_at", {{"width", width}, {"height", height}}},
      {"ink_percent", "sum of the inks' coverages; 100 is one ink at full coverage"}};
  report["print"] = {{"engine", page.engine}, {"settings", job.value("settings", json::object())}};

  // Halftoning scatters ink dot by dot: areas are judged after a low pass
  // over a square of at least kAreaDots dots on a side.
  constexpr int kAreaDots = 24;
  // Held at 1 or more, so a preview finer than the print does not widen the low pass further.
  const double dotsPerPixel =
      std::max(1.0, job.at("geometry").at("dots_wide").get<double>() / width);
  // Smallest radius whose window spans kAreaDots: at 8 dots per pixel it is (3 - 1) / 2 = 1, a
  // window of 3 pixels or 24 dots; at 5 dots it is 1.9, rounded up to 2, or 25 dots.
  const int kInkRadius =
      std::max(1, static_cast<int>(std::ceil((kAreaDots / dotsPerPixel - 1) / 2)));
  // Both pictures through the same low pass, channel by channel.
  auto lowPass = [&](const std::vector<Lab>& labs) {
    // Split into one plane per channel, as BoxMean works on a single map; the index order is
    // [channel][pixel] from here on.
    std::array<std::vector<double>, 3> out;
    for (int k = 0; k < 3; ++k) {
      std::vector<double> one(pixels);
      for (size_t i = 0; i < pixels; ++i) one[i] = labs[i][k];
      out[k] = BoxMean(one, width, height, kInkRadius);
    }
    return out;
  };
  const std::array<std::vector<double>, 3> printedLow = lowPass(printed);
  const std::array<std::vector<double>, 3> wantedLow = lowPass(wanted);
  std::vector<double> deltaE(pixels);
  std::vector<double> pixelDeltaE(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    // Compares area means, which is the figure reported for the page. The unsmoothed difference
    // below also contains the halftone grain and is reported only as a mean.
    deltaE[i] = DeltaE2000({wantedLow[0][i], wantedLow[1][i], wantedLow[2][i]},
                           {printedLow[0][i], printedLow[1][i], printedLow[2][i]});
    pixelDeltaE[i] = DeltaE2000(wanted[i], printed[i]);
  }
  const Summary pageDeltaE = Summarise(deltaE);
  report["page"]["delta_e"] = {{"mean", Round(pageDeltaE.mean)},
                               {"p95", Round(pageDeltaE.p95)},
                               {"max", Round(pageDeltaE.max)},
                               {"pixel_by_pixel_mean", Round(Summarise(pixelDeltaE).mean)}};

  std::vector<double> totalInk(pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      totalInk[static_cast<size_t>(y) * width + x] = TotalInk(page.inks, x, y);
  }
  const std::vector<double> inkArea = BoxMean(totalInk, width, height, kInkRadius);
  const Summary ink = Summarise(inkArea);
  // The maximum is that of the area means, not of single pixels, and it is the figure the ink
  // target is held against.
  report["page"]["total_ink_percent"] = {
      {"mean", Round(ink.mean, 1)},
      {"max", Round(ink.max, 1)},
      {"area_pixels", 2 * kInkRadius + 1},
      {"area_dots", Round((2 * kInkRadius + 1) * dotsPerPixel, 1)}};

  // Both maps have a fixed top value, so the same colour means the same amount in every report.
  WriteMap(outDir + "/delta_e_map.png", "DE2000, PREVIEW AGAINST ORIGINAL", deltaE, width, height,
           10.0, "DE2000", 2.0);
  WriteMap(outDir + "/total_ink.png", "TOTAL INK", inkArea, width, height, 400.0, "INK %", 50.0);
  json pictures = {{"delta_e_map", "delta_e_map.png"}, {"total_ink", "total_ink.png"}};

  // Tone curves: each ink's coverage against the input's darkness.
  std::vector<std::vector<double>> curves(page.inks.size());
  std::vector<double> levels;
  image::TestChart chart;
  // Tested on the untouched original, since shrinking would change the pixels that must match.
  const bool isChart = IsTestChart(page.original, &chart);
  // Chart positions are in the original's pixels; these factors carry them into the preview.
  const double sx = static_cast<double>(width) / page.original.width;
  const double sy = static_cast<double>(height) / page.original.height;
  if (isChart) {
    // Along the gray ramp: paper white at the left, black at the right.
    const image::ChartRows rows = chart.ramps[0];
    // Takes the middle half of the ramp's height, at least one row, to stay clear of its edges.
    const int y0 = static_cast<int>((rows.top + rows.height / 4.0) * sy);
    const int y1 = std::max(y0 + 1, static_cast<int>((rows.top + rows.height * 3 / 4.0) * sy));
    // Averaged over a few columns, as the eye would.
    const int span = std::max(1, width / 150);
    for (int x0 = 0; x0 < width; x0 += span) {
      const int x1 = std::min(width, x0 + span);
      // The centre of the slice in percent of the width: columns 0 to 3 of 600 give 100 * 1.5 /
      // 599 = 0.25.
      levels.push_back(100.0 * (x0 + x1 - 1) / 2.0 / std::max(1, width - 1));
      for (size_t i = 0; i < page.inks.size(); ++i) {
        double sum = 0;
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) sum += page.inks[i].coverage.At(x, y);
        }
        // Divides by the slice's real width, as the last slice may be narrower than span.
        curves[i].push_back(100.0 * sum / ((y1 - y0) * (x1 - x0)));
      }
    }
  } else {
    // By the original's gray level, over the whole page.
    std::vector<std::vector<double>> sums(page.inks.size(), std::vector<double>(52));
    // Darkness 0 ... 255 in steps of 5 gives bins 0 ... 51, hence 52; the last holds pure black
    // alone.
    std::vector<int> counts(52);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = original.At(x, y);
        // The weights add up to 1000, so white stays at 255 and the bin index cannot go negative.
        const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
        const int bin = (255 - luma) / 5;
        ++counts[bin];
        for (size_t i = 0; i < page.inks.size(); ++i)
          sums[i][bin] += page.inks[i].coverage.At(x, y);
      }
    }
    for (int bin = 0; bin < 52; ++bin) {
      // Skipping a level for every ink at once avoids a division by zero and keeps levels and
      // curves the same length.
      if (counts[bin] == 0) continue;
      // The middle of the bin: bin 10 covers darkness 50 to 54 and is placed at 52, or 20.4
      // percent. The last bin's 257 is capped to 255.
      levels.push_back(100.0 * std::min(255, bin * 5 + 2) / 255.0);
      for (size_t i = 0; i < page.inks.size(); ++i)
        curves[i].push_back(100.0 * sums[i][bin] / counts[bin]);
    }
  }
  {
    Canvas canvas(720, 460);
    Chart plot(canvas, 70, 60, 600, 330, 0, 100, 0, 100);
    plot.Title(isChart ? "INK COVERAGE ALONG THE GRAY RAMP" : "INK COVERAGE BY GRAY LEVEL");
    plot.Axes(isChart ? "RAMP POSITION: WHITE 0 TO BLACK 100" : "INPUT DARKNESS %", "COVERAGE %",
              10, 10);
    json toneCurves = json::object();
    for (size_t i = 0; i < page.inks.size(); ++i) {
      plot.Curve(levels, curves[i], InkColourOf(page.inks[i]));
      plot.Legend(page.inks[i].name, InkColourOf(page.inks[i]));
      json points = json::array();
      // The picture gets every point, the report about twenty: 150 levels are taken in steps of 7,
      // which leaves 22. Under 20 levels the step would be 0, so it is held at 1.
      for (size_t k = 0; k < levels.size(); k += std::max<size_t>(1, levels.size() / 20)) {
        points.push_back({Round(levels[k], 1), Round(curves[i][k], 1)});
      }
      toneCurves[page.inks[i].name] = points;
    }
    image::WritePng(outDir + "/tone_curves.png", canvas.image());
    pictures["tone_curves"] = "tone_curves.png";
    report["tone_curves"] = {{"x", isChart ? "ramp position percent" : "input darkness percent"},
                             {"points", toneCurves}};
  }

  if (isChart) {
    json patches = json::array();
    std::vector<double> inGamutDeltaE;
    double patchInkMax = 0;
    json wedge = json::array();
    double wedgeChromaMax = 0;
    std::vector<double> wedgeL, wedgeA, wedgeB;
    for (const image::ChartPatch& p : chart.patches) {
      const Rect r = Inner(p.x, p.y, p.width, p.height, sx, sy);
      // The halftone is averaged first and converted once, so the patch counts as one colour
      // instead of a mix of dot colours.
      const std::array<double, 3> rgb = MeanRgb(page.preview, r);
      const Lab got = LabOfMean(rgb);
      // Goes through the same conversion as the printed mean, so that both sides of the difference
      // are treated alike.
      const Lab want = LabOfMean({double(p.rgb[0]), double(p.rgb[1]), double(p.rgb[2])});
      const double de = DeltaE2000(want, got);
      const bool inGamut = page.inGamut(p.rgb);
      double inkSum = 0;
      int n = 0;
      for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x, ++n) inkSum += TotalInk(page.inks, x, y);
      }
      const double patchInk = inkSum / std::max(1, n);
      patchInkMax = std::max(patchInkMax, patchInk);
      // Colours the inks cannot reach still appear in the patch list, but do not count towards the
      // colour targets.
      if (inGamut) inGamutDeltaE.push_back(de);
      patches.push_back({{"name", p.name},
                         {"rgb", p.rgb},
                         {"printed_rgb", {Round(rgb[0], 1), Round(rgb[1], 1), Round(rgb[2], 1)}},
                         {"lab", {Round(want[0]), Round(want[1]), Round(want[2])}},
                         {"printed_lab", {Round(got[0]), Round(got[1]), Round(got[2])}},
                         {"delta_e", Round(de)},
                         {"in_gamut", inGamut},
                         {"total_ink_percent", Round(patchInk, 1)}});
      // True only when the name begins with "gray ", as the search may match at position 0 alone.
      if (p.name.rfind("gray ", 0) == 0) {
        wedge.push_back({{"name", p.name},
                         {"input", p.rgb[0]},
                         {"L", Round(got[0])},
                         {"a", Round(got[1])},
                         {"b", Round(got[2])},
                         {"C", Round(Chroma(got))}});
        // Measured from neutral and not from the wanted colour, so a step that is merely too dark
        // adds nothing.
        wedgeChromaMax = std::max(wedgeChromaMax, Chroma(got));
        wedgeL.push_back(got[0]);
        wedgeA.push_back(got[1]);
        wedgeB.push_back(got[2]);
      }
    }
    // With no patch in gamut these are zeros; the patch count in the report tells that case apart.
    const Summary gamutDeltaE = Summarise(inGamutDeltaE);
    report["chart"]["patches"] = patches;
    report["chart"]["in_gamut_delta_e"] = {{"patches", inGamutDeltaE.size()},
                                           {"mean", Round(gamutDeltaE.mean)},
                                           {"max", Round(gamutDeltaE.max)}};
    report["chart"]["gray_wedge"] = {{"steps", wedge}, {"chroma_max", Round(wedgeChromaMax)}};

    // The gray ramp's drift, continuous, with the wedge's steps on it. The
    // ramp is a few dots high: each point is the mean over the low pass's
    // width, so that the line shows the colour rather than the grain.
    const image::ChartRows rows = chart.ramps[0];
    // Only the rows of this rectangle are used; the columns come from the sliding window below.
    const Rect ramp = Inner(0, rows.top, page.original.width, rows.height, sx, sy);
    std::vector<double> rampL, rampA, rampB;
    for (int x = 0; x < width; x += std::max(1, width / 300)) {
      const int x0 = std::max(0, x - kInkRadius);
      const int x1 = std::min(width, x + kInkRadius + 1);
      const std::array<double, 3> rgb = MeanRgb(page.preview, {x0, ramp.y0, x1, ramp.y1});
      const Lab lab = LabOfMean(rgb);
      rampL.push_back(lab[0]);
      rampA.push_back(lab[1]);
      rampB.push_back(lab[2]);
    }
    Canvas canvas(720, 460);
    // The axis reaches at least 6 either way, grows to the next whole number (7.3 gives 8) and
    // stops at 40, so that one stray colour cannot flatten the curves.
    double reach = 6;
    for (size_t i = 0; i < rampA.size(); ++i) {
      reach = std::max({reach, std::ceil(std::fabs(rampA[i])), std::ceil(std::fabs(rampB[i]))});
    }
    reach = std::min(reach, 40.0);
    Chart plot(canvas, 70, 60, 600, 330, 0, 100, -reach, reach);
    plot.Title("GRAY DRIFT AGAINST LIGHTNESS");
    plot.Axes("L*", "A* AND B*", 10, reach > 12 ? 5 : 1);
    plot.HorizontalLine(0, {120, 120, 120});
    const Colour aColour = {200, 40, 120};
    const Colour bColour = {40, 110, 200};
    // Plotted over the printed lightness, not the ramp position, so ramp and wedge dots share an
    // axis even where the print is too light or too dark.
    plot.Curve(rampL, rampA, aColour);
    plot.Curve(rampL, rampB, bColour);
    for (size_t i = 0; i < wedgeL.size(); ++i) {
      plot.Marker(wedgeL[i], wedgeA[i], aColour);
      plot.Marker(wedgeL[i], wedgeB[i], bColour);
    }
    plot.Legend("A* (RAMP; WEDGE DOTS)", aColour);
    plot.Legend("B* (RAMP; WEDGE DOTS)", bColour);
    image::WritePng(outDir + "/gray_drift.png", canvas.image());
    pictures["gray_drift"] = "gray_drift.png";

    // The smooth field: a step between neighbouring pixels, after a low
    // pass over both pictures, against the field's own step there.
    const image::ChartRows field = chart.smoothField;
    // The field is judged three pixels in from its edges, top and bottom here and left and right
    // in the loop.
    const int fy0 = static_cast<int>(field.top * sy) + 3;
    const int fy1 = static_cast<int>((field.top + field.height) * sy) - 3;
    const std::array<std::vector<double>, 3>& fieldPrinted = printedLow;
    const std::array<std::vector<double>, 3>& fieldWanted = wantedLow;
    // Plain straight-line distance in CIELAB between two pixels of the same picture.
    auto step = [](const std::array<std::vector<double>, 3>& lab, size_t a, size_t b) {
      return std::sqrt(std::pow(lab[0][a] - lab[0][b], 2) + std::pow(lab[1][a] - lab[1][b], 2) +
                       std::pow(lab[2][a] - lab[2][b], 2));
    };
    // The halftone's own residue after the low pass: the largest step
    // inside the chart's flat patches, away from their edges. Steps of the
    // field up to that much are grain, not the table.
    double residue = 0;
    for (const image::ChartPatch& p : chart.patches) {
      // The low pass reaches kInkRadius pixels, so the start lies that far inside plus one: an
      // edge at 20 with radius 2 gives 23, whose window begins at 21.
      const int x0 = static_cast<int>(std::ceil(p.x * sx)) + kInkRadius + 1;
      const int x1 = static_cast<int>((p.x + p.width) * sx) - kInkRadius - 1;
      const int y0 = static_cast<int>(std::ceil(p.y * sy)) + kInkRadius + 1;
      const int y1 = static_cast<int>((p.y + p.height) * sy) - kInkRadius - 1;
      // A patch too small for its margins gives an empty range and adds nothing to the residue.
      for (int y = y0; y + 1 < y1; ++y) {
        for (int x = x0; x + 1 < x1; ++x) {
          const size_t here = static_cast<size_t>(y) * width + x;
          residue = std::max({residue, step(fieldPrinted, here, here + 1),
                              step(fieldPrinted, here, here + static_cast<size_t>(width))});
        }
      }
    }
    int64_t pairs = 0;
    int64_t over = 0;
    double worst = 0;
    for (int y = fy0; y + 1 < fy1; ++y) {
      for (int x = 3; x + 1 < width - 3; ++x) {
        const size_t here = static_cast<size_t>(y) * width + x;
        // Pairs each pixel with its right and lower neighbour, so that no pair is counted twice;
        // the loop bounds keep both neighbours inside the field.
        for (size_t next : {here + 1, here + static_cast<size_t>(width)}) {
          const double printedStep = step(fieldPrinted, here, next);
          const double fieldStep = step(fieldWanted, here, next);
          ++pairs;
          // With a field step of 0.4 and a residue of 0.3, a printed step counts only above 1.1.
          if (printedStep > 2.0 * fieldStep + residue) ++over;
          // The residue is not taken off here, so the largest excess can be above zero while no
          // step is counted as over.
          worst = std::max(worst, printedStep - 2.0 * fieldStep);
        }
      }
    }
    report["chart"]["smooth_field"] = {{"pairs", pairs},
                                       {"steps_over_twice_the_field", over},
                                       {"largest_excess", Round(worst)},
                                       {"low_pass_pixels", 2 * kInkRadius + 1},
                                       {"halftone_residue", Round(residue)}};
    report["chart"]["total_ink_percent_max_patch"] = Round(patchInkMax, 1);
    report["targets"] = {
        {"gray_chroma_max", {{"value", Round(wedgeChromaMax)}, {"limit", 2.5}}},
        {"in_gamut_delta_e_mean", {{"value", Round(gamutDeltaE.mean)}, {"limit", 3.0}}},
        {"in_gamut_delta_e_max", {{"value", Round(gamutDeltaE.max)}, {"limit", 6.0}}},
        {"total_ink_percent_max", {{"value", Round(ink.max, 1)}, {"limit", 300.0}}},
        {"smooth_field_steps_over", {{"value", over}, {"limit", 0}}}};
    for (auto& [name, t] : report["targets"].items()) {
      // t refers to the entry inside the report, so the verdict is stored there. A value equal to
      // its limit meets it, which the limit of 0 steps depends on.
      t["met"] = t["value"].get<double>() <= t["limit"].get<double>();
    }
  }
  report["pictures"] = pictures;
  std::ofstream out(outDir + "/report.json");
  out << report.dump(2) << "\n";
  // A file that could not be opened is caught here too, since writing to it leaves the stream in a
  // failed state.
  if (!out) throw image::ImageError(outDir + "/report.json: cannot write");
  return report;
}

}  // namespace pzn::quality
