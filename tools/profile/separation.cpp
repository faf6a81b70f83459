#include "profile/separation.h"

#include <algorithm>
#include <cmath>

namespace pzn::profile {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double Smoothstep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

double SrgbToLinear(double v) {
  v = Clamp01(v);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) {
  const double d = radians * 180.0 / kPi;
  return d < 0 ? d + 360.0 : d;
}

// Weight of the black amount's pull towards its preferred value, in
// squared CIELAB units per unit of amount: small enough that a colour is
// matched first, large enough to fix the one free direction of four inks
// for three colour values.
constexpr double kBlackPull = 9.0;
// Weight of the ink limit, applied to the excess only.
constexpr double kLimitPull = 1.0e5;

struct Problem {
  const SeparationModel* model;
  Lab target;
  double preferredBlack;
  std::array<double, 4> least;  // smallest amount of each ink
  std::array<double, 4> most;   // largest amount of each ink
};

// Colours at the surface of the RGB cube on the far side from black keep
// the full ink of the channels they hold at 0: the primaries and their
// two-ink mixtures print on full ink, as far as the gamut reaches. The
// bound fades fast with the colour's lightest channel, so that darker
// colours are free.
std::array<double, 4> LeastInk(const Rgb& srgb) {
  constexpr double kSlope = 2.0;
  const double lightest = std::max({srgb[0], srgb[1], srgb[2]});
  const double fade = std::pow(lightest, 4.0);
  std::array<double, 4> least{};
  for (int k = 0; k < 3; ++k) least[k] = std::clamp(1.0 - kSlope * srgb[k], 0.0, 1.0) * fade;
  return least;
}

// An ink is used only as far as the colour asks for it: cyan where red is
// darker than paper, magenta where green is, yellow where blue is, black
// where all three are. Colours on the surface of the RGB cube, such as
// the primaries, so print without the inks of the opposite side, and the
// bound rises steeply enough not to stand in the way of other colours.
std::array<double, 4> MostInk(const Rgb& srgb) {
  constexpr double kSlope = 2.0;
  const double lightest = std::max({srgb[0], srgb[1], srgb[2]});
  return {std::min(1.0, kSlope * (1.0 - srgb[0])), std::min(1.0, kSlope * (1.0 - srgb[1])),
          std::min(1.0, kSlope * (1.0 - srgb[2])), std::min(1.0, kSlope * (1.0 - lightest))};
}

// Residuals: the CIELAB difference, the black pull and the limit excess.
using Residuals = std::array<double, 5>;

Residuals ResidualsOf(const Problem& p, const std::array<double, 4>& amounts, Separation* s) {
  CoverageOf(*p.model, amounts, s);
  const Lab lab = LabOfSrgb(PaperColour(p.model->inks, s->coverage.data()));
  double total = 0;
  for (int i = 0; i < s->inks; ++i) total += s->coverage[i];
  // Lightness counts for less than hue and chroma: colours out of reach
  // keep their chroma, as the primaries do on full ink.
  constexpr double kLightnessWeight = 0.25;
  return {kLightnessWeight * (lab[0] - p.target[0]), lab[1] - p.target[1], lab[2] - p.target[2],
          std::sqrt(kBlackPull) * (amounts[3] - p.preferredBlack),
          std::sqrt(kLimitPull) * std::max(0.0, total - p.model->inkLimit)};
}

double Cost(const Residuals& r) {
  double c = 0;
  for (double v : r) c += v * v;
  return c;
}

// Solves the 4 x 4 system a x = b by Gaussian elimination with pivoting;
// false when it is singular.
bool Solve4(std::array<std::array<double, 4>, 4> a, std::array<double, 4> b,
            std::array<double, 4>* x) {
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    if (std::fabs(a[pivot][col]) < 1e-12) return false;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (int r = col + 1; r < 4; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int c = col; c < 4; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  for (int r = 3; r >= 0; --r) {
    double v = b[r];
    for (int c = r + 1; c < 4; ++c) v -= a[r][c] * (*x)[c];
    (*x)[r] = v / a[r][r];
  }
  return true;
}

}  // namespace

Lab LabOfSrgb(const Rgb& srgb) {
  const double r = SrgbToLinear(srgb[0]);
  const double g = SrgbToLinear(srgb[1]);
  const double b = SrgbToLinear(srgb[2]);
  // sRGB primaries adapted to D50 (Bradford), as ICC profiles carry them.
  const double x = 0.4360747 * r + 0.3850649 * g + 0.1430804 * b;
  const double y = 0.2225045 * r + 0.7168786 * g + 0.0606169 * b;
  const double z = 0.0139322 * r + 0.0971045 * g + 0.7141733 * b;
  // Relative to the matrix's own white, so that sRGB white has no colour.
  const double fx = LabCurve(x / (0.4360747 + 0.3850649 + 0.1430804));
  const double fy = LabCurve(y);
  const double fz = LabCurve(z / (0.0139322 + 0.0971045 + 0.7141733));
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& first, const Lab& second) {
  const double c1 = std::hypot(first[1], first[2]);
  const double c2 = std::hypot(second[1], second[2]);
  const double meanC = (c1 + c2) / 2.0;
  const double meanC7 = std::pow(meanC, 7.0);
  const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * first[1];
  const double a2 = (1.0 + g) * second[1];
  const double cp1 = std::hypot(a1, first[2]);
  const double cp2 = std::hypot(a2, second[2]);
  const double hp1 = cp1 == 0 ? 0 : Degrees(std::atan2(first[2], a1));
  const double hp2 = cp2 == 0 ? 0 : Degrees(std::atan2(second[2], a2));
  const double deltaL = second[0] - first[0];
  const double deltaC = cp2 - cp1;
  double deltaH = 0;
  if (cp1 * cp2 != 0) {
    deltaH = hp2 - hp1;
    if (deltaH > 180) deltaH -= 360;
    if (deltaH < -180) deltaH += 360;
  }
  const double bigDeltaH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(deltaH * kPi / 360.0);
  const double meanL = (first[0] + second[0]) / 2.0;
  const double meanCp = (cp1 + cp2) / 2.0;
  double meanH = hp1 + hp2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(hp1 - hp2) <= 180) {
      meanH /= 2.0;
    } else {
      meanH = hp1 + hp2 < 360 ? (meanH + 360) / 2.0 : (meanH - 360) / 2.0;
    }
  }
  const double t =
      1.0 - 0.17 * std::cos((meanH - 30) * kPi / 180) + 0.24 * std::cos(2 * meanH * kPi / 180) +
      0.32 * std::cos((3 * meanH + 6) * kPi / 180) - 0.20 * std::cos((4 * meanH - 63) * kPi / 180);
  const double deltaTheta = 30.0 * std::exp(-std::pow((meanH - 275) / 25.0, 2.0));
  const double meanCp7 = std::pow(meanCp, 7.0);
  const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7.0)));
  const double l50 = (meanL - 50) * (meanL - 50);
  const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  const double sc = 1.0 + 0.045 * meanCp;
  const double sh = 1.0 + 0.015 * meanCp * t;
  const double rt = -std::sin(2.0 * deltaTheta * kPi / 180) * rc;
  const double dl = deltaL / sl;
  const double dc = deltaC / sc;
  const double dh = bigDeltaH / sh;
  return std::sqrt(dl * dl + dc * dc + dh * dh + rt * dc * dh);
}

Rgb PaperColour(const std::vector<Rgb>& inks, const double* coverage) {
  Rgb reflectance = {1.0, 1.0, 1.0};
  for (size_t i = 0; i < inks.size(); ++i) {
    for (int k = 0; k < 3; ++k) reflectance[k] *= 1.0 - coverage[i] * (1.0 - inks[i][k]);
  }
  return reflectance;
}

void SplitDarkLight(double amount, double* dark, double* light) {
  constexpr double kLightStrength = 0.33;  // a light dot is worth a third
  const double handOver = Smoothstep(0.12, 0.6, amount);
  *dark = amount * handOver;
  *light = std::min(1.0, (amount - *dark) / kLightStrength);
}

double PreferredBlack(const SeparationModel& model, const Rgb& srgb) {
  // A smooth maximum of the three channels: the neutral axis gets its own
  // value, and no kink runs along the lines where two channels are equal.
  constexpr double kPower = 8.0;
  double sum = 0;
  for (double v : srgb) sum += std::pow(Clamp01(v), kPower);
  const double gray = 1.0 - std::pow(sum / 3.0, 1.0 / kPower);
  // Black takes on most of the gray part, more of it the darker the
  // colour: grays are printed mainly with black inks, which keeps them
  // neutral and the total ink low.
  const double share = 0.7 + 0.25 * gray;
  const double wanted = 1.0 - share * gray;
  // The amount whose black layer has that reflectance (bisection: the
  // layer darkens steadily with the amount).
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2;
    std::array<double, 4> amounts = {0, 0, 0, mid};
    Separation s;
    CoverageOf(model, amounts, &s);
    const double reflectance = PaperColour(model.inks, s.coverage.data())[1];
    (reflectance > wanted ? low : high) = mid;
  }
  return (low + high) / 2;
}

void CoverageOf(const SeparationModel& model, const std::array<double, 4>& amounts,
                Separation* out) {
  out->amounts = amounts;
  if (model.set == InkSet::kFourInk) {
    out->inks = 4;
    for (int i = 0; i < 4; ++i) out->coverage[i] = Clamp01(amounts[i]);
    return;
  }
  out->inks = 7;
  SplitDarkLight(Clamp01(amounts[0]), &out->coverage[0], &out->coverage[1]);
  SplitDarkLight(Clamp01(amounts[1]), &out->coverage[2], &out->coverage[3]);
  out->coverage[4] = Clamp01(amounts[2]);
  SplitDarkLight(Clamp01(amounts[3]), &out->coverage[5], &out->coverage[6]);
}

namespace {

// Damped Gauss-Newton from a start, with the amounts held in the box.
Separation Descend(const Problem& problem, std::array<double, 4> x, double* finalCost) {
  Separation s;
  Residuals r = ResidualsOf(problem, x, &s);
  double cost = Cost(r);
  double damping = 1e-3;
  constexpr double kStep = 1e-5;
  for (int iteration = 0; iteration < 40 && cost > 1e-10; ++iteration) {
    // Jacobian by one-sided differences, stepping into the box.
    std::array<Residuals, 4> jacobian{};
    for (int k = 0; k < 4; ++k) {
      std::array<double, 4> moved = x;
      const double h =
          x[k] + kStep <= problem.most[k] || x[k] - kStep < problem.least[k] ? kStep : -kStep;
      moved[k] += h;
      Separation scratch;
      const Residuals rk = ResidualsOf(problem, moved, &scratch);
      for (size_t i = 0; i < r.size(); ++i) jacobian[k][i] = (rk[i] - r[i]) / h;
    }
    std::array<std::array<double, 4>, 4> normal{};
    std::array<double, 4> gradient{};
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        for (size_t i = 0; i < r.size(); ++i) normal[a][b] += jacobian[a][i] * jacobian[b][i];
      }
      for (size_t i = 0; i < r.size(); ++i) gradient[a] -= jacobian[a][i] * r[i];
    }
    bool improved = false;
    while (damping < 1e8) {
      std::array<std::array<double, 4>, 4> damped = normal;
      for (int a = 0; a < 4; ++a) damped[a][a] += damping * (1.0 + normal[a][a]);
      std::array<double, 4> step{};
      if (!Solve4(damped, gradient, &step)) {
        damping *= 10;
        continue;
      }
      std::array<double, 4> candidate = x;
      for (int k = 0; k < 4; ++k) {
        candidate[k] = std::clamp(x[k] + step[k], problem.least[k], problem.most[k]);
      }
      Separation trial;
      const Residuals rc = ResidualsOf(problem, candidate, &trial);
      const double c = Cost(rc);
      if (c < cost) {
        const double gain = cost - c;
        x = candidate;
        r = rc;
        cost = c;
        s = trial;
        damping = std::max(1e-7, damping / 3);
        improved = gain > 1e-9 * (1.0 + cost);
        break;
      }
      damping *= 4;
    }
    if (!improved) break;
  }
  *finalCost = cost;
  return s;
}

}  // namespace

void LimitInk(const SeparationModel& model, Separation* s) {
  // The limit as a hard bound: the colour inks give way, black stays.
  double total = 0;
  double colour = 0;
  for (int i = 0; i < s->inks; ++i) total += s->coverage[i];
  const int blackFirst = model.set == InkSet::kFourInk ? 3 : 5;
  for (int i = 0; i < blackFirst; ++i) colour += s->coverage[i];
  if (total > model.inkLimit && colour > 0) {
    const double keep = std::max(0.0, (colour - (total - model.inkLimit)) / colour);
    for (int i = 0; i < blackFirst; ++i) s->coverage[i] *= keep;
  }
}

std::pair<std::array<double, 4>, std::array<double, 4>> AmountBounds(const Rgb& srgb) {
  return {LeastInk(srgb), MostInk(srgb)};
}

Separation WithBlackInput(const SeparationModel& model, const Separation& colour, double black) {
  std::array<double, 4> amounts = colour.amounts;
  amounts[3] = 1.0 - (1.0 - amounts[3]) * (1.0 - Clamp01(black));
  Separation out;
  CoverageOf(model, amounts, &out);
  LimitInk(model, &out);
  return out;
}

Separation Separate(const SeparationModel& model, const Rgb& srgb) {
  const Problem problem{&model, LabOfSrgb(srgb), PreferredBlack(model, srgb), LeastInk(srgb),
                        MostInk(srgb)};
  // Start from the preferred black with the colour inks making up what
  // the black layer leaves; the search may fall into a corner of the ink
  // limit, so a start with half of that and one with no colour ink follow
  // when the first leaves the colour unmatched.
  std::array<double, 4> blackOnly = {0, 0, 0, std::min(problem.preferredBlack, problem.most[3])};
  Separation layer;
  CoverageOf(model, blackOnly, &layer);
  const Rgb black = PaperColour(model.inks, layer.coverage.data());
  std::array<double, 4> start = blackOnly;
  for (int k = 0; k < 3; ++k) {
    start[k] =
        std::clamp(1.0 - srgb[k] / std::max(1e-3, black[k]), problem.least[k], problem.most[k]);
  }
  double cost = 0;
  Separation s = Descend(problem, start, &cost);
  for (double part : {0.5, 0.0}) {
    if (cost < 0.25) break;
    std::array<double, 4> other = start;
    for (int k = 0; k < 3; ++k) other[k] = std::max(problem.least[k], other[k] * part);
    double otherCost = 0;
    const Separation t = Descend(problem, other, &otherCost);
    if (otherCost < cost) {
      s = t;
      cost = otherCost;
    }
  }
  LimitInk(model, &s);
  s.deltaE = DeltaE2000(problem.target, LabOfSrgb(PaperColour(model.inks, s.coverage.data())));
  return s;
}

}  // namespace pzn::profile
