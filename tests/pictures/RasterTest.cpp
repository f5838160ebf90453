#include "pictures/Raster.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kalvendo::raster {
namespace {

// The painted area in pixels: the sum of every pixel's coverage by an opaque fill.
double PaintedArea(const Shape& shape, int size) {
  Canvas canvas(size, size);
  canvas.Fill(shape, 0xFFFFFFFF);
  double area = 0;
  for (std::uint32_t pixel : canvas.Image().pixels) area += (pixel >> 24) / 255.0;
  return area;
}

struct AreaCase {
  const char* name;
  Shape shape;
  double area;
  double tolerance;
};

TEST(Raster, CoversShapesByTheirArea) {
  constexpr double kPi = std::numbers::pi;
  const Point kLine[] = {{3, 8}, {13, 8}};
  const double kEvenWidths[] = {2, 2};
  const double kTaperingWidths[] = {3, 1};
  const AreaCase cases[] = {
      {"square on the pixel grid", Rectangle(2, 2, 6, 6), 16, 0.01},
      {"square between pixels", Rectangle(0.5, 0.25, 3.5, 3.25), 9, 0.05},
      {"half a square", Contour{{0, 0}, {8, 0}, {0, 8}}, 32, 0.05},
      {"circle", Circle({8, 8}, 5), kPi * 25, 0.3},
      {"ellipse", Ellipse({8, 8}, 6, 3), kPi * 18, 0.3},
      {"ring", Shape(Circle({8, 8}, 6)).Cut(Circle({8, 8}, 3)), kPi * 27, 0.4},
      {"overlapping squares join", Shape(Rectangle(0, 0, 4, 4)).Add(Rectangle(2, 2, 6, 6)), 28,
       0.01},
      {"rounded rectangle", RoundedRectangle(1, 1, 11, 7, 2), 60 - (4 - kPi) * 4, 0.3},
      {"square moved inwards", Inset(Rectangle(2, 2, 12, 12), 1), 64, 0.05},
      {"square moved outwards", Inset(Rectangle(2, 2, 12, 12), -1), 144, 0.05},
      {"line with round ends", TaperedLine(kLine, kEvenWidths), 20 + kPi, 0.3},
      {"tapering line", TaperedLine(kLine, kTaperingWidths), 20 + kPi * 1.25, 0.3},
      {"clipped to the canvas", Rectangle(-4, -4, 4, 4), 16, 0.01},
  };
  for (const AreaCase& c : cases) {
    EXPECT_NEAR(PaintedArea(c.shape, 16), c.area, c.tolerance) << c.name;
  }
}

TEST(Raster, PaintsOverWhatIsThereWithPremultipliedColours) {
  Canvas canvas(1, 1);
  canvas.Fill(Rectangle(0, 0, 1, 1), 0xFF0000FF);
  canvas.Fill(Rectangle(0, 0, 1, 1), 0x80FF0000);
  EXPECT_EQ(canvas.Image().pixels[0], 0xFF80007Fu);

  Canvas empty(1, 1);
  empty.Fill(Rectangle(0, 0, 1, 1), 0x80FF0000);
  EXPECT_EQ(empty.Image().pixels[0], 0x80800000u);
}

}  // namespace
}  // namespace kalvendo::raster
