// A small RGB drawing surface for the quality pictures: filled boxes,
// lines, dots, text in a 5 x 7 pixel capital-letter font, and line charts
// with labelled axes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "image/image.h"

namespace pzn::quality {

using Colour = std::array<uint8_t, 3>;

class Canvas {
 public:
  Canvas(int width, int height, Colour background = {255, 255, 255});
  void Box(int x0, int y0, int x1, int y1, Colour colour);  // x1, y1 exclusive
  void Line(double x0, double y0, double x1, double y1, Colour colour, int thickness = 1);
  void Dot(double x, double y, int radius, Colour colour);
  // Text from its top left corner; scale enlarges each font pixel.
  void Text(int x, int y, const std::string& text, Colour colour, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1);
  const image::Image& image() const { return image_; }

 private:
  void Put(int x, int y, Colour colour);
  image::Image image_;
};

// A line chart: a plot area with axes, ticks and labels; data go in
// through x and y in the axes' own units.
class Chart {
 public:
  Chart(Canvas& canvas, int left, int top, int width, int height, double xMin, double xMax,
        double yMin, double yMax);
  void Axes(const std::string& xLabel, const std::string& yLabel, double xTick, double yTick);
  void Title(const std::string& title);
  void Curve(const std::vector<double>& xs, const std::vector<double>& ys, Colour colour,
             int thickness = 2);
  void Marker(double x, double y, Colour colour);
  void HorizontalLine(double y, Colour colour);
  // A legend entry, one per call, stacked in the plot's top right corner.
  void Legend(const std::string& name, Colour colour);
  int X(double x) const;
  int Y(double y) const;

 private:
  Canvas& canvas_;
  int left_;
  int top_;
  int width_;
  int height_;
  double xMin_;
  double xMax_;
  double yMin_;
  double yMax_;
  int legendEntries_ = 0;
};

// A colour from a ramp for a value between 0 and 1: dark blue through
// green and yellow to red.
Colour HeatColour(double value);

}  // namespace pzn::quality
