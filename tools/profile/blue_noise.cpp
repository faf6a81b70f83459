#include "profile/blue_noise.h"

#include <cmath>
#include <stdexcept>

namespace pzn::profile {
namespace {

// Energy of every cell under a Gaussian filter over the set points; kept up
// to date incrementally as points are added or removed.
class EnergyField {
 public:
  EnergyField(int w, int h, double rowSpacing)
      : w_(w), h_(h), energy_(static_cast<size_t>(w) * h, 0.0) {
    radiusX_ = std::min(w / 2, kReach);
    radiusY_ = std::min(h / 2, static_cast<int>(std::ceil(kReach / rowSpacing)));
    for (int dy = -radiusY_; dy <= radiusY_; ++dy) {
      const double y = dy * rowSpacing;
      for (int dx = -radiusX_; dx <= radiusX_; ++dx) {
        kernel_.push_back(std::exp(-(dx * dx + y * y) / (2.0 * kSigma * kSigma)));
      }
    }
  }

  void Add(int index, double sign) {
    const int x0 = index % w_;
    const int y0 = index / w_;
    size_t k = 0;
    for (int dy = -radiusY_; dy <= radiusY_; ++dy) {
      const int y = (y0 + dy + h_) & (h_ - 1);
      for (int dx = -radiusX_; dx <= radiusX_; ++dx, ++k) {
        const int x = (x0 + dx + w_) & (w_ - 1);
        energy_[static_cast<size_t>(y) * w_ + x] += sign * kernel_[k];
      }
    }
  }

  // The tightest cluster among set points, or the largest void among the
  // others.
  int Extreme(const std::vector<uint8_t>& set, bool wantSet) const {
    int best = -1;
    for (size_t i = 0; i < energy_.size(); ++i) {
      if ((set[i] != 0) != wantSet) continue;
      if (best < 0 || (wantSet ? energy_[i] > energy_[best] : energy_[i] < energy_[best])) {
        best = static_cast<int>(i);
      }
    }
    return best;
  }

 private:
  static constexpr double kSigma = 1.5;
  static constexpr int kReach = 9;  // cell widths; the filter is negligible beyond
  int w_;
  int h_;
  int radiusX_;
  int radiusY_;
  std::vector<double> kernel_;
  std::vector<double> energy_;
};

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

std::vector<uint32_t> VoidAndClusterRanks(int width, int height, uint32_t seed, double rowSpacing) {
  if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > 256 || height > 256) {
    throw std::invalid_argument("matrix sides are powers of two up to 256");
  }
  if (!(rowSpacing >= 0.25 && rowSpacing <= 8.0)) {
    throw std::invalid_argument("matrix row spacing between 1/4 and 8 cell widths");
  }
  const size_t cells = static_cast<size_t>(width) * height;
  std::vector<uint8_t> set(cells, 0);
  EnergyField field(width, height, rowSpacing);

  // Initial pattern: a tenth of the cells at pseudo-random places, relaxed
  // until the tightest cluster and the largest void coincide.
  uint32_t state = seed * 2654435761u + 1;
  size_t initial = std::max<size_t>(1, cells / 10);
  for (size_t placed = 0; placed < initial;) {
    state = state * 1664525u + 1013904223u;
    const size_t i = (state >> 8) % cells;
    if (set[i] == 0) {
      set[i] = 1;
      field.Add(static_cast<int>(i), 1.0);
      ++placed;
    }
  }
  for (;;) {
    const int cluster = field.Extreme(set, true);
    set[cluster] = 0;
    field.Add(cluster, -1.0);
    const int gap = field.Extreme(set, false);
    set[gap] = 1;
    field.Add(gap, 1.0);
    if (gap == cluster) break;
  }

  std::vector<uint32_t> rank(cells, 0);
  // Ranks below the initial count: remove the tightest clusters in turn.
  {
    std::vector<uint8_t> s = set;
    EnergyField f = field;
    for (size_t r = initial; r-- > 0;) {
      const int cluster = f.Extreme(s, true);
      s[cluster] = 0;
      f.Add(cluster, -1.0);
      rank[cluster] = static_cast<uint32_t>(r);
    }
  }
  // Ranks from the initial count on: fill the largest voids in turn.
  for (size_t r = initial; r < cells; ++r) {
    const int gap = field.Extreme(set, false);
    set[gap] = 1;
    field.Add(gap, 1.0);
    rank[gap] = static_cast<uint32_t>(r);
  }
  return rank;
}

std::vector<uint32_t> PairedRowRanks(int width, int height, uint32_t seed, double pairSpacing) {
  if (height < 2) throw std::invalid_argument("a paired-row matrix has at least two rows");
  const std::vector<uint32_t> pairs = VoidAndClusterRanks(width, height / 2, seed, pairSpacing);
  std::vector<uint32_t> rank(static_cast<size_t>(width) * height);
  for (int pair = 0; pair < height / 2; ++pair) {
    for (int x = 0; x < width; ++x) {
      const uint32_t r = pairs[static_cast<size_t>(pair) * width + x];
      // Which row of the pair comes first varies with the pair's own rank,
      // so that a rank's parity has no pattern of rows.
      const uint32_t upperFirst = (r >> 1 ^ r) & 1;
      rank[static_cast<size_t>(2 * pair) * width + x] = 2 * r + (upperFirst ^ 1);
      rank[static_cast<size_t>(2 * pair + 1) * width + x] = 2 * r + upperFirst;
    }
  }
  return rank;
}

}  // namespace pzn::profile
