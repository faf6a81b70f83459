/*
 * Draws simple charts into an RGB image with a built-in bitmap font. Canvas works in pixels and
 * its shapes all end in Put, which drops whatever falls outside the image, so callers may draw
 * across the edges. Chart maps data values to pixels within a plot rectangle and draws through the
 * canvas it was given. Later drawing covers earlier, so Axes belongs before the curves and
 * markers, and Legend after them. HeatColour stands apart and turns a value from 0 to 1 into a
 * colour.
 */
#include "quality/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pzn::quality {
namespace {

struct Glyph {
  char c;
  uint8_t rows[7];  // five pixels per row, the leftmost in bit 4
};

// Holds capitals only, as GlyphOf folds lower case first. Row values stay within 0 to 31, since
// Text looks at the low five bits and ignores higher ones.
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'*', {0, 4, 21, 14, 21, 4, 0}},     {'%', {24, 25, 2, 4, 8, 19, 3}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'+', {0, 4, 4, 31, 4, 4, 0}},       {'/', {0, 1, 2, 4, 8, 16, 0}},
    {':', {0, 12, 12, 0, 12, 12, 0}},    {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'=', {0, 0, 31, 0, 31, 0, 0}},
    {',', {0, 0, 0, 0, 12, 4, 8}},       {';', {0, 12, 12, 0, 12, 4, 8}},
    {'<', {2, 4, 8, 16, 8, 4, 2}},       {'>', {8, 4, 2, 1, 2, 4, 8}},
};

const Glyph* GlyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont) {
    if (g.c == c) return &g;
  }
  return nullptr;  // a space, or a character the font lacks
}

// Whole numbers lose their decimals and others keep one: 20 gives "20" and 2.5 gives "2.5". The
// tolerance absorbs rounding from repeated addition, so ten steps of 0.1 are labelled "1" and not
// "1.0".
std::string Number(double v) {
  char text[32];
  if (std::fabs(v - std::round(v)) < 1e-9) {
    std::snprintf(text, sizeof text, "%.0f", v);
  } else {
    std::snprintf(text, sizeof text, "%.1f", v);
  }
  return text;
}

constexpr Colour kInk = {40, 40, 40};
constexpr Colour kGrid = {225, 225, 225};

}  // namespace

Canvas::Canvas(int width, int height, Colour background)
    : image_(width, height, image::ColourSpace::kRgb) {
  Box(0, 0, width, height, background);
}

// The single place where pixels are written, and so the one bounds check that the other shapes
// depend on.
void Canvas::Put(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  std::copy(colour.begin(), colour.end(), image_.At(x, y));
}

// The right and bottom edges are exclusive, so a box from 0 to 5 covers five pixels and x1 <= x0
// draws nothing. Clamping the loops saves walking over pixels that Put would drop.
void Canvas::Box(int x0, int y0, int x1, int y1, Colour colour) {
  for (int y = std::max(0, y0); y < std::min(image_.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(image_.width, x1); ++x) Put(x, y, colour);
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, Colour colour, int thickness) {
  // One step per pixel along the longer axis leaves no gaps: from (0,0) to (10,4) there are 10
  // steps, each raising y by 0.4 before rounding.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
  // Offsets of the square brush: thickness 1 gives 0 to 0, 2 gives 0 to 1, and 3 gives -1 to 1. An
  // even brush reaches one pixel further right and down.
  const int low = -(thickness - 1) / 2;
  for (int i = 0; i <= steps; ++i) {
    // When both ends coincide there are no steps; the guard avoids dividing by zero and a single
    // point is drawn.
    const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    for (int dy = low; dy < low + thickness; ++dy) {
      for (int dx = low; dx < low + thickness; ++dx) Put(x + dx, y + dy, colour);
    }
  }
}

void Canvas::Dot(double x, double y, int radius, Colour colour) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      // With radius 3 the offset (2,2) is inside, as 8 <= 9, while (3,1) gives 10 and is left out.
      if (dx * dx + dy * dy <= radius * radius) Put(cx + dx, cy + dy, colour);
    }
  }
}

// The point (x, y) is the top left corner of the first character. There is no line wrapping; a
// newline takes up a blank cell like any other character the font lacks.
void Canvas::Text(int x, int y, const std::string& text, Colour colour, int scale) {
  for (char c : text) {
    if (const Glyph* g = GlyphOf(c)) {
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          // Column 0 tests bit 4 and column 4 tests bit 0. Each set bit becomes a square of scale
          // by scale pixels.
          if ((g->rows[row] >> (4 - col) & 1) == 0) continue;
          Box(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale,
              colour);
        }
      }
    }
    // Five columns and one of spacing. It is added for characters without a glyph too, which is
    // what makes a space work, and TextWidth must use the same 6.
    x += 6 * scale;
  }
}

// Counts the spacing after the last character as well: "12.5" at scale 1 is 24 pixels wide.
int Canvas::TextWidth(const std::string& text, int scale) {
  return static_cast<int>(text.size()) * 6 * scale;
}

// Both data ranges must have xMin < xMax and yMin < yMax, because X and Y divide by their extent.
// The margins for labels and title lie outside the rectangle given here, and the caller has to
// leave room for them.
Chart::Chart(Canvas& canvas, int left, int top, int width, int height, double xMin, double xMax,
             double yMin, double yMax)
    : canvas_(canvas),
      left_(left),
      top_(top),
      width_(width),
      height_(height),
      xMin_(xMin),
      xMax_(xMax),
      yMin_(yMin),
      yMax_(yMax) {}

// Maps xMin to the first column and xMax to the last, hence width - 1. With left 50, width 101 and
// a range of 0 to 10, x = 2.5 lands on column 75. Values outside the range are not clamped.
int Chart::X(double x) const {
  return left_ + static_cast<int>(std::lround((x - xMin_) / (xMax_ - xMin_) * (width_ - 1)));
}

int Chart::Y(double y) const {
  // Values beyond the range are drawn along the top or bottom edge of the plot.
  const double clamped = std::clamp(y, yMin_, yMax_);
  // Pixel rows grow downwards, so the scaled height is subtracted from the bottom row. With top
  // 20, height 101 and a range of 0 to 10, y = 10 gives row 20 and y = 0 gives row 120.
  return top_ + height_ - 1 -
         static_cast<int>(std::lround((clamped - yMin_) / (yMax_ - yMin_) * (height_ - 1)));
}

void Chart::Axes(const std::string& xLabel, const std::string& yLabel, double xTick, double yTick) {
  // The tick must be positive or the loop does not end. The small allowance keeps the last tick
  // when sums drift: three steps of 0.1 come out slightly above 0.3.
  for (double x = xMin_; x <= xMax_ + 1e-9; x += xTick) {
    canvas_.Line(X(x), top_, X(x), top_ + height_ - 1, kGrid);
    const std::string t = Number(x);
    canvas_.Text(X(x) - Canvas::TextWidth(t) / 2, top_ + height_ + 4, t, kInk);
  }
  for (double y = yMin_; y <= yMax_ + 1e-9; y += yTick) {
    canvas_.Line(left_, Y(y), left_ + width_ - 1, Y(y), kGrid);
    const std::string t = Number(y);
    canvas_.Text(left_ - Canvas::TextWidth(t) - 4, Y(y) - 3, t, kInk);
  }
  // Drawn after the grid, so that the dark axes cover the grid lines at the minimum values.
  canvas_.Line(left_, top_, left_, top_ + height_ - 1, kInk);
  canvas_.Line(left_, top_ + height_ - 1, left_ + width_ - 1, top_ + height_ - 1, kInk);
  canvas_.Text(left_ + (width_ - Canvas::TextWidth(xLabel)) / 2, top_ + height_ + 16, xLabel, kInk);
  canvas_.Text(left_, top_ - 11, yLabel, kInk);
}

void Chart::Title(const std::string& title) {
  canvas_.Text(left_ + (width_ - Canvas::TextWidth(title, 2)) / 2, top_ - 34, title, kInk, 2);
}

void Chart::Curve(const std::vector<double>& xs, const std::vector<double>& ys, Colour colour,
                  int thickness) {
  // Stops at the shorter of the two lists; fewer than two points draw nothing.
  for (size_t i = 1; i < xs.size() && i < ys.size(); ++i) {
    canvas_.Line(X(xs[i - 1]), Y(ys[i - 1]), X(xs[i]), Y(ys[i]), colour, thickness);
  }
}

void Chart::Marker(double x, double y, Colour colour) { canvas_.Dot(X(x), Y(y), 3, colour); }

void Chart::HorizontalLine(double y, Colour colour) {
  // Both ends of a line are drawn, so each dash is four pixels followed by a gap of two.
  for (int x = left_; x < left_ + width_; x += 6) canvas_.Line(x, Y(y), x + 3, Y(y), colour);
}

void Chart::Legend(const std::string& name, Colour colour) {
  const int width = Canvas::TextWidth(name) + 22;
  const int x = left_ + width_ - width - 6;
  // Each call takes the next slot, 12 pixels lower. The white box below is exactly 12 high, so
  // entries stack without gaps or overlap.
  const int y = top_ + 6 + legendEntries_++ * 12;
  canvas_.Box(x - 2, y - 2, x + width, y + 10, {255, 255, 255});
  canvas_.Box(x, y + 2, x + 14, y + 6, colour);
  canvas_.Text(x + 18, y, name, kInk);
}

Colour HeatColour(double value) {
  static const Colour kStops[] = {{20, 30, 110},  {30, 110, 200}, {40, 180, 120},
                                  {240, 220, 40}, {230, 60, 30},  {120, 0, 20}};
  constexpr int kLast = static_cast<int>(std::size(kStops)) - 1;
  const double t = std::clamp(value, 0.0, 1.0) * kLast;
  // Picks the segment between two stops. The min matters at value 1, where t is 5: segment 4 with
  // f = 1 yields the last stop, while index 5 would read past the table.
  const int i = std::min(kLast - 1, static_cast<int>(t));
  const double f = t - i;
  Colour out{};
  for (int k = 0; k < 3; ++k) {
    // For value 0.5, t is 2.5, so stops 2 and 3 are mixed in halves: {40, 180, 120} and {240, 220,
    // 40} give {140, 200, 80}.
    out[k] = static_cast<uint8_t>(std::lround(kStops[i][k] * (1 - f) + kStops[i + 1][k] * f));
  }
  return out;
}

}  // namespace pzn::quality
