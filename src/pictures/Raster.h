#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/Pictures.h"

// A small anti-aliased vector rasterizer for the pictures the program draws itself. Coordinates
// are in pixels, y pointing down; pixel (x, y) covers the square from (x, y) to (x + 1, y + 1).
namespace kalvendo::raster {

struct Point {
  double x = 0;
  double y = 0;
};

using Contour = std::vector<Point>;

// An area to fill, under the non-zero winding rule. Contours added with Add are turned the same
// way, so where they overlap they join; a contour added with Cut is turned the other way and
// makes a hole where it lies inside exactly one added contour (outside them it fills).
class Shape {
 public:
  Shape() = default;
  // One contour is a shape of its own, so it may be passed wherever a shape is taken.
  Shape(Contour contour) { Add(std::move(contour)); }

  Shape& Add(Contour contour);
  Shape& Add(const Shape& other);
  Shape& Cut(Contour contour);

  const std::vector<Contour>& Contours() const { return contours_; }

  // The shape with `map` applied to every point, each contour kept as it turns. Meant for maps
  // that move, turn and scale, which keep holes as holes.
  template <typename Map>
  Shape Mapped(Map map) const {
    Shape mapped;
    for (const Contour& contour : contours_) {
      Contour& moved = mapped.contours_.emplace_back();
      moved.reserve(contour.size());
      for (const Point& point : contour) moved.push_back(map(point));
    }
    return mapped;
  }

 private:
  std::vector<Contour> contours_;
};

Contour Rectangle(double left, double top, double right, double bottom);
Contour RoundedRectangle(double left, double top, double right, double bottom, double radius);
Contour Ellipse(Point centre, double radiusX, double radiusY);
// Points along an ellipse from angle `from` to angle `to` (radians; with y down, 0 to pi is the
// lower half), both ends included.
Contour Arc(Point centre, double radiusX, double radiusY, double from, double to);
inline Contour Circle(Point centre, double radius) { return Ellipse(centre, radius, radius); }

// The contour moved inwards by `distance` (outwards when negative), corners mitred. Meant for
// small distances such as an outline's width, where no edge vanishes.
Contour Inset(const Contour& contour, double distance);

// A line through `points` whose width changes linearly from one point to the next, with round
// joins and round ends. `widths` holds one width per point.
Shape TaperedLine(std::span<const Point> points, std::span<const double> widths);

// A straight-alpha colour 0xAARRGGBB.
using Colour = std::uint32_t;

// Pictures are painted one shape over the other; the canvas starts fully transparent.
class Canvas {
 public:
  Canvas(int width, int height);

  void Fill(const Shape& shape, Colour colour);

  // The picture with premultiplied colours.
  PixelImage Image() const;

 private:
  std::vector<float> Coverage(const Shape& shape) const;

  int width_;
  int height_;
  std::vector<float> rgba_;  // premultiplied, four values a pixel
};

}  // namespace kalvendo::raster
