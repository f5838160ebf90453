#include "pictures/Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kalvendo::raster {
namespace {

// Each pixel row is sampled on this many lines; along a line the covered length is exact.
constexpr int kSubRows = 16;
// Curves are split into chords that stray at most this far from the true curve.
constexpr double kCurveTolerance = 0.01;

double SignedArea(const Contour& contour) {
  double twice = 0;
  for (std::size_t i = 0; i < contour.size(); ++i) {
    const Point& a = contour[i];
    const Point& b = contour[(i + 1) % contour.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

Contour Turned(Contour contour, bool clockwise) {
  if ((SignedArea(contour) > 0) != clockwise) std::reverse(contour.begin(), contour.end());
  return contour;
}

int ChordsForFullTurn(double radius) {
  if (radius <= kCurveTolerance) return 8;
  const double step = std::acos(1 - kCurveTolerance / radius);
  return std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / step)), 8, 512);
}

void AddArc(Contour& contour, Point centre, double radiusX, double radiusY, double from,
            double to) {
  const double turns = std::abs(to - from) / (2 * std::numbers::pi);
  const int chords = std::max(
      1, static_cast<int>(std::ceil(ChordsForFullTurn(std::max(radiusX, radiusY)) * turns)));
  for (int i = 0; i <= chords; ++i) {
    const double angle = from + (to - from) * i / chords;
    contour.push_back({centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle)});
  }
}

Point UnitNormal(Point from, Point to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  return {-dy / length, dx / length};
}

struct Edge {
  Point top;
  Point bottom;
  int winding;  // +1 for an edge running down, -1 for one running up
};

struct Crossing {
  double x;
  int winding;
};

// Adds `weight` times the length of [left, right) that falls in each pixel of the row.
void AddSpan(float* row, int width, double left, double right, double weight) {
  left = std::max(left, 0.0);
  right = std::min(right, static_cast<double>(width));
  if (right <= left) return;
  const int first = static_cast<int>(std::floor(left));
  const int last = static_cast<int>(std::ceil(right)) - 1;
  for (int x = first; x <= last; ++x) {
    const double covered = std::min(x + 1.0, right) - std::max(static_cast<double>(x), left);
    row[x] += static_cast<float>(covered * weight);
  }
}

}  // namespace

Shape& Shape::Add(Contour contour) {
  if (contour.size() >= 3) contours_.push_back(Turned(std::move(contour), true));
  return *this;
}

Shape& Shape::Add(const Shape& other) {
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  return *this;
}

Shape& Shape::Cut(Contour contour) {
  if (contour.size() >= 3) contours_.push_back(Turned(std::move(contour), false));
  return *this;
}

Contour Rectangle(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

Contour RoundedRectangle(double left, double top, double right, double bottom, double radius) {
  radius = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
  if (radius == 0) return Rectangle(left, top, right, bottom);
  constexpr double kQuarter = std::numbers::pi / 2;
  Contour contour;
  AddArc(contour, {right - radius, top + radius}, radius, radius, -kQuarter, 0);
  AddArc(contour, {right - radius, bottom - radius}, radius, radius, 0, kQuarter);
  AddArc(contour, {left + radius, bottom - radius}, radius, radius, kQuarter, 2 * kQuarter);
  AddArc(contour, {left + radius, top + radius}, radius, radius, 2 * kQuarter, 3 * kQuarter);
  return contour;
}

Contour Arc(Point centre, double radiusX, double radiusY, double from, double to) {
  Contour arc;
  AddArc(arc, centre, radiusX, radiusY, from, to);
  return arc;
}

Contour Ellipse(Point centre, double radiusX, double radiusY) {
  Contour contour;
  AddArc(contour, centre, radiusX, radiusY, 0, 2 * std::numbers::pi);
  contour.pop_back();  // the arc ends where it began
  return contour;
}

Contour Inset(const Contour& contour, double distance) {
  // Normals point inwards on a clockwise contour (y down); the other way round they point out.
  const double inwards = SignedArea(contour) > 0 ? distance : -distance;
  const std::size_t count = contour.size();
  Contour inset;
  inset.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Point& before = contour[(i + count - 1) % count];
    const Point& at = contour[i];
    const Point& after = contour[(i + 1) % count];
    const Point n1 = UnitNormal(before, at);
    const Point n2 = UnitNormal(at, after);
    // The mitre point lies on both moved edges.
    const double scale = inwards / std::max(1 + n1.x * n2.x + n1.y * n2.y, 0.05);
    inset.push_back({at.x + (n1.x + n2.x) * scale, at.y + (n1.y + n2.y) * scale});
  }
  return inset;
}

Shape TaperedLine(std::span<const Point> points, std::span<const double> widths) {
  Shape shape;
  for (std::size_t i = 0; i < points.size(); ++i) {
    shape.Add(Circle(points[i], widths[i] / 2));
    if (i == 0) continue;
    const Point from = points[i - 1];
    const Point to = points[i];
    if (from.x == to.x && from.y == to.y) continue;
    const Point normal = UnitNormal(from, to);
    const double a = widths[i - 1] / 2;
    const double b = widths[i] / 2;
    shape.Add({{from.x + normal.x * a, from.y + normal.y * a},
               {to.x + normal.x * b, to.y + normal.y * b},
               {to.x - normal.x * b, to.y - normal.y * b},
               {from.x - normal.x * a, from.y - normal.y * a}});
  }
  return shape;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

std::vector<float> Canvas::Coverage(const Shape& shape) const {
  std::vector<Edge> edges;
  for (const Contour& contour : shape.Contours()) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const Point& a = contour[i];
      const Point& b = contour[(i + 1) % contour.size()];
      if (a.y < b.y) edges.push_back({a, b, 1});
      if (a.y > b.y) edges.push_back({b, a, -1});
    }
  }
  std::vector<float> coverage(static_cast<std::size_t>(width_) * height_, 0.0f);
  std::vector<const Edge*> rowEdges;
  std::vector<Crossing> crossings;
  for (int y = 0; y < height_; ++y) {
    rowEdges.clear();
    for (const Edge& edge : edges) {
      if (edge.top.y < y + 1 && edge.bottom.y > y) rowEdges.push_back(&edge);
    }
    if (rowEdges.empty()) continue;
    float* row = &coverage[static_cast<std::size_t>(y) * width_];
    for (int sub = 0; sub < kSubRows; ++sub) {
      const double lineY = y + (sub + 0.5) / kSubRows;
      crossings.clear();
      for (const Edge* edge : rowEdges) {
        if (edge->top.y > lineY || edge->bottom.y <= lineY) continue;
        const double t = (lineY - edge->top.y) / (edge->bottom.y - edge->top.y);
        crossings.push_back({edge->top.x + t * (edge->bottom.x - edge->top.x), edge->winding});
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      double spanStart = 0;
      for (const Crossing& crossing : crossings) {
        const int before = winding;
        winding += crossing.winding;
        if (before == 0 && winding != 0) spanStart = crossing.x;
        if (before != 0 && winding == 0) {
          AddSpan(row, width_, spanStart, crossing.x, 1.0 / kSubRows);
        }
      }
    }
  }
  return coverage;
}

void Canvas::Fill(const Shape& shape, Colour colour) {
  const float alpha = static_cast<float>((colour >> 24) & 0xFF) / 255;
  const float red = static_cast<float>((colour >> 16) & 0xFF) / 255;
  const float green = static_cast<float>((colour >> 8) & 0xFF) / 255;
  const float blue = static_cast<float>(colour & 0xFF) / 255;
  const std::vector<float> coverage = Coverage(shape);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    const float a = std::min(coverage[i], 1.0f) * alpha;
    if (a <= 0) continue;
    float* pixel = &rgba_[i * 4];
    pixel[0] = red * a + pixel[0] * (1 - a);
    pixel[1] = green * a + pixel[1] * (1 - a);
    pixel[2] = blue * a + pixel[2] * (1 - a);
    pixel[3] = a + pixel[3] * (1 - a);
  }
}

PixelImage Canvas::Image() const {
  PixelImage image{width_, height_, std::vector<std::uint32_t>(rgba_.size() / 4)};
  auto toByte = [](float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
  };
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const float* pixel = &rgba_[i * 4];
    const std::uint32_t alpha = toByte(pixel[3]);
    const std::uint32_t red = std::min(toByte(pixel[0]), alpha);
    const std::uint32_t green = std::min(toByte(pixel[1]), alpha);
    const std::uint32_t blue = std::min(toByte(pixel[2]), alpha);
    image.pixels[i] = alpha << 24 | red << 16 | green << 8 | blue;
  }
  return image;
}

}  // namespace kalvendo::raster
