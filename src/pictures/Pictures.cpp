#include "pictures/Pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pictures/Raster.h"

namespace kalvendo {
namespace {

using raster::Canvas;
using raster::Colour;
using raster::Contour;
using raster::Point;
using raster::Shape;

constexpr double kTurn = 2 * std::numbers::pi;

// Paints a square picture described on a grid of `units` to the side, whatever its pixel size.
// The grid's corner is at `origin`.
class Painter {
 public:
  Painter(int size, double units, Point origin = {})
      : canvas_(size, size), scale_(size / units), origin_(origin) {}

  // An outline one pixel wide at the small sizes, growing slowly with the size, in units.
  double Line() const { return std::max(1.0, std::floor(scale_ * 0.8 + 0.5)) / scale_; }

  void Fill(const Shape& shape, Colour colour) {
    canvas_.Fill(shape.Mapped([this](Point point) { return Mapped(point); }), colour);
  }

  // A polygon with a border of Line() inside its edge. Its corners land on whole pixels, so
  // edges that run along the grid stay crisp at every size.
  void Outlined(const Contour& contour, Colour border, Colour fill) {
    const Contour snapped = Snapped(contour);
    canvas_.Fill(snapped, border);
    canvas_.Fill(raster::Inset(snapped, Line() * scale_), fill);
  }

  // A polygon with its corners on whole pixels.
  void Solid(const Contour& contour, Colour colour) { canvas_.Fill(Snapped(contour), colour); }

  PixelImage Image() const { return canvas_.Image(); }

 private:
  Point Mapped(Point point) const {
    return {(point.x - origin_.x) * scale_, (point.y - origin_.y) * scale_};
  }

  Contour Snapped(const Contour& contour) const {
    Contour snapped;
    snapped.reserve(contour.size());
    for (const Point& point : contour) {
      const Point mapped = Mapped(point);
      snapped.push_back({std::round(mapped.x), std::round(mapped.y)});
    }
    return snapped;
  }

  Canvas canvas_;
  double scale_;
  Point origin_;
};

Point Rotated(Point point, Point centre, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = point.x - centre.x;
  const double dy = point.y - centre.y;
  return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

Contour Star(Point centre, int points, double outer, double inner) {
  Contour star;
  for (int i = 0; i < points * 2; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = kTurn * i / (points * 2);
    star.push_back({centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)});
  }
  return star;
}

// Button pictures, each on a grid of 16 units.
constexpr double kButtonGrid = 16;

void DrawSave(Painter& p) {
  p.Outlined({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}, 0xFF1B3A78, 0xFF3C74CC);
  p.Solid(raster::Rectangle(3, 2, 13, 8), 0xFFFFFFFF);
  p.Solid(raster::Rectangle(4, 4, 12, 5), 0xFF9DB6DE);
  p.Solid(raster::Rectangle(4, 6, 12, 7), 0xFF9DB6DE);
  p.Outlined(raster::Rectangle(4, 10, 12, 15), 0xFF49566A, 0xFFC9D0DA);
  p.Solid(raster::Rectangle(9, 11, 11, 14), 0xFF2A4F96);
}

void DrawCopy(Painter& p) {
  p.Outlined({{8, 0}, {14, 0}, {10, 6}, {14, 6}, {4, 16}, {7, 9}, {3, 9}}, 0xFF9E1A0E, 0xFFEC3A20);
}

void DrawClose(Painter& p) {
  constexpr double a = 6;
  constexpr double k = 2.5;
  Contour cross{{-a, -a + k}, {-a + k, -a}, {0, -k}, {a - k, -a}, {a, -a + k}, {k, 0},
                {a, a - k},   {a - k, a},   {0, k},  {-a + k, a}, {-a, a - k}, {-k, 0}};
  for (Point& point : cross) point = {point.x + 8, point.y + 8};
  p.Solid(cross, 0xFFD82020);
}

void DrawNew(Painter& p) {
  p.Outlined(Star({5.5, 5.5}, 8, 5.5, 2.4), 0xFFC07A00, 0xFFFFD21E);
  p.Outlined({{7, 5}, {12, 5}, {15, 8}, {15, 16}, {7, 16}}, 0xFF56616F, 0xFFFFFFFF);
  p.Outlined({{12, 5}, {15, 8}, {12, 8}}, 0xFF56616F, 0xFFD5DCE5);
}

void DrawRename(Painter& p) {
  constexpr Colour kFolderBorder = 0xFF9A6A06;
  p.Outlined({{1, 3}, {6, 3}, {7, 4}, {14, 4}, {14, 14}, {1, 14}}, kFolderBorder, 0xFFE3AE32);
  p.Outlined(raster::Rectangle(4, 1, 13, 11), 0xFF56616F, 0xFFFFFFFF);
  p.Solid(raster::Rectangle(6, 3, 11, 4), 0xFFA8B4C2);
  p.Solid(raster::Rectangle(6, 5, 11, 6), 0xFFA8B4C2);
  p.Outlined({{3, 7}, {16, 7}, {14, 15}, {1, 15}}, kFolderBorder, 0xFFFFD45C);
}

// A key whose bow is centred on `bow` and whose shaft points along `angle`, its bits on the
// side `bits` (+1 or -1). `grow` widens every part, for the key's dark rim.
Shape Key(Point bow, double angle, double bits, double grow) {
  constexpr double kLength = 8.6;
  const Contour parts[] = {
      raster::Circle({0, 0}, 2.3 + grow),
      raster::RoundedRectangle(1.5, -0.6 - grow, kLength + grow, 0.6 + grow, 0.6 + grow),
      raster::Rectangle(kLength - 3.0 - grow, 0, kLength - 2.0 + grow, bits * (2.0 + grow)),
      raster::Rectangle(kLength - 1.0 - grow, 0, kLength + grow, bits * (2.0 + grow)),
  };
  Shape key;
  for (const Contour& part : parts) key.Add(part);
  key.Cut(raster::Circle({0, 0}, std::max(1.1 - grow, 0.4)));
  return key.Mapped([&](Point point) {
    const Point turned = Rotated(point, {0, 0}, angle);
    return Point{turned.x + bow.x, turned.y + bow.y};
  });
}

void DrawUnlock(Painter& p) {
  constexpr double kDegree = std::numbers::pi / 180;
  const double rim = p.Line();
  p.Fill(Key({7.4, 4.6}, 10 * kDegree, -1, rim), 0xFF4E5560);
  p.Fill(Key({7.4, 4.6}, 10 * kDegree, -1, 0), 0xFFB8BEC8);
  p.Fill(Key({4.6, 7.4}, 80 * kDegree, 1, rim), 0xFF6E4A06);
  p.Fill(Key({4.6, 7.4}, 80 * kDegree, 1, 0), 0xFFE8B030);
  p.Fill(Shape(raster::Circle({3.4, 3.4}, 2.9)).Cut(raster::Circle({3.4, 3.4}, 1.8)), 0xFF3E444E);
}

PixelImage Draw(void (*draw)(Painter&), int size) {
  Painter painter(size, kButtonGrid);
  draw(painter);
  return painter.Image();
}

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

PixelImage DisabledLook(const PixelImage& picture) {
  const int step = std::max(1, static_cast<int>(std::lround(picture.width / 16.0)));
  PixelImage result{picture.width, picture.height,
                    std::vector<std::uint32_t>(picture.pixels.size(), 0)};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      const double alpha = Channel(pixel, 24) / 255.0;
      double grey = 0;
      if (alpha > 0) {
        const double luminance =
            (0.30 * Channel(pixel, 16) + 0.59 * Channel(pixel, 8) + 0.11 * Channel(pixel, 0)) /
            (255 * alpha);
        grey = 0.38 + 0.36 * luminance;
      }
      const int sx = x - step;
      const int sy = y - step;
      double relief = 0;
      if (sx >= 0 && sy >= 0) {
        relief =
            Channel(picture.pixels[static_cast<std::size_t>(sy) * picture.width + sx], 24) / 255.0;
      }
      const double outAlpha = alpha + relief * (1 - alpha);
      const double outGrey = grey * alpha + relief * (1 - alpha);
      const auto a = static_cast<std::uint32_t>(std::lround(outAlpha * 255));
      const auto g = std::min(a, static_cast<std::uint32_t>(std::lround(outGrey * 255)));
      result.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          a << 24 | g << 16 | g << 8 | g;
    }
  }
  return result;
}

namespace {

// The galloping horse. It faces right; its right-hand legs are the near ones. `phase` runs from
// 0 to 1 over one stride and comes back to the same pose. The frame's grid leaves a margin of
// about a twentieth of the frame around the horse in every pose.
constexpr double kHorseGrid = 33;
constexpr Point kHorseOrigin{-0.85, -1.3};
constexpr double kGround = 29;

struct Leg {
  Point attach;  // where the leg leaves the body, in the body's own place
  double upper;  // elbow to knee, stifle to hock
  double lower;  // knee or hock to hoof
  double bend;   // -1 when the middle joint bends forward (knee), +1 backward (hock)
  double onset;  // when in the stride the hoof lands
  double lift;   // how high the hoof is carried while it swings forward
};

// Share of the stride each hoof spends on the ground, and how far it travels back meanwhile.
constexpr double kStance = 0.3;
constexpr double kReach = 3.6;

// Footfalls of a right-lead gallop: left hind, right hind, left fore, right fore, then all four
// off the ground, gathered under the body.
constexpr Leg kFarHind{{10.4, 17.4}, 6.0, 7.0, 1, 0.00, 5.0};
constexpr Leg kNearHind{{11.0, 17.6}, 6.0, 7.0, 1, 0.11, 5.0};
constexpr Leg kFarFore{{20.0, 18.2}, 5.0, 6.4, -1, 0.33, 6.5};
constexpr Leg kNearFore{{20.8, 18.4}, 5.0, 6.4, -1, 0.44, 6.5};

// Where the body and the head are at one moment of the stride: the body rises and falls and
// rocks, the neck and head nod on it, lowest while the fore legs carry the weight.
class Pose {
 public:
  explicit Pose(double phase) : phase_(phase) {
    constexpr double kDegree = std::numbers::pi / 180;
    drop_ = 0.7 * std::cos(kTurn * (phase - 0.55));
    pitch_ = 4 * kDegree * std::cos(kTurn * (phase - 0.5));
    nod_ = 7 * kDegree * std::cos(kTurn * (phase - 0.6));
  }

  double Phase() const { return phase_; }

  Point Body(Point local) const {
    const Point turned = Rotated(local, {15, 15}, pitch_);
    return {turned.x, turned.y + drop_};
  }

  Point Neck(Point local) const { return Body(Rotated(local, {20.5, 13.5}, nod_)); }

  // A point of the head given along its length from the poll (u) and across it towards the
  // jaw (v).
  Point Head(double u, double v) const {
    constexpr Point kPoll{25.0, 5.0};
    constexpr Point kAlong{0.68, 0.73};
    return Neck({kPoll.x + kAlong.x * u - kAlong.y * v, kPoll.y + kAlong.y * u + kAlong.x * v});
  }

  Contour Body(Contour contour) const {
    for (Point& point : contour) point = Body(point);
    return contour;
  }

  Contour Neck(Contour contour) const {
    for (Point& point : contour) point = Neck(point);
    return contour;
  }

 private:
  double phase_;
  double drop_;
  double pitch_;
  double nod_;
};

double Smooth(double t) { return t * t * (3 - 2 * t); }

// Hip, middle joint and hoof of a leg. The hoof moves back along the ground while it carries,
// then swings forward in an arc; the two segments reach it with the middle joint bent.
std::vector<Point> LegJoints(const Leg& leg, const Pose& pose) {
  const Point hip = pose.Body(leg.attach);
  const double cycle = pose.Phase() - leg.onset - std::floor(pose.Phase() - leg.onset);
  Point hoof;
  if (cycle < kStance) {
    hoof = {leg.attach.x + kReach * (1 - 2 * cycle / kStance), kGround};
  } else {
    const double swing = (cycle - kStance) / (1 - kStance);
    hoof = {leg.attach.x - kReach + 2 * kReach * Smooth(swing),
            kGround - leg.lift * std::pow(std::sin(std::numbers::pi * swing), 0.8)};
  }
  const double longest = (leg.upper + leg.lower) * 0.995;
  const double distance = std::min(std::hypot(hoof.x - hip.x, hoof.y - hip.y), longest);
  const double angle = std::atan2(hoof.y - hip.y, hoof.x - hip.x);
  const Point unit{std::cos(angle), std::sin(angle)};
  const double along =
      (leg.upper * leg.upper - leg.lower * leg.lower + distance * distance) / (2 * distance);
  const double across = std::sqrt(std::max(0.0, leg.upper * leg.upper - along * along));
  const Point joint{hip.x + unit.x * along - unit.y * across * leg.bend,
                    hip.y + unit.y * along + unit.x * across * leg.bend};
  return {hip, joint, {hip.x + unit.x * distance, hip.y + unit.y * distance}};
}

void DrawLeg(Painter& p, const Leg& leg, const Pose& pose, Colour colour) {
  const std::vector<Point> joints = LegJoints(leg, pose);
  const std::vector<double> widths{3.4, 1.8, 1.3};
  p.Fill(raster::TaperedLine(joints, widths), colour);
  p.Fill(raster::Circle(joints[2], 0.9), 0xFF1A0F07);
}

void DrawHorse(Painter& p, double phase) {
  constexpr Colour kCoat = 0xFF4A2B17;
  constexpr Colour kFarCoat = 0xFF301B0D;
  constexpr Colour kSheen = 0xFF58341C;
  constexpr Colour kHair = 0xFF22130A;
  const Pose pose(phase);

  DrawLeg(p, kFarHind, pose, kFarCoat);
  DrawLeg(p, kFarFore, pose, kFarCoat);

  // The tail streams back from the dock in a wave that runs along it.
  std::vector<Point> tail;
  std::vector<double> widths;
  Point at = pose.Body({7.0, 12.2});
  for (int i = 0; i < 7; ++i) {
    tail.push_back(at);
    widths.push_back(2.6 - i * 0.25);
    const double angle = 3.3 - 0.15 * i + 0.25 * std::sin(kTurn * phase - i * 0.9);
    at = {at.x + 1.0 * std::cos(angle), at.y + 1.0 * std::sin(angle)};
  }
  p.Fill(raster::TaperedLine(tail, widths), kHair);

  Shape body;
  body.Add(pose.Body(raster::Ellipse({15.2, 15.2}, 7.0, 4.1)));
  body.Add(pose.Body(raster::Circle({9.4, 14.4}, 4.2)));
  body.Add(pose.Body(raster::Ellipse({21.0, 15.4}, 3.6, 4.0)));
  body.Add(pose.Neck({{17.4, 11.6}, {23.6, 4.6}, {27.4, 7.8}, {24.6, 17.0}}));
  body.Add({pose.Head(-0.4, -0.4), pose.Head(3.0, -1.0), pose.Head(6.4, -1.0), pose.Head(7.4, -0.5),
            pose.Head(7.7, 0.4), pose.Head(7.3, 1.3), pose.Head(6.4, 1.6), pose.Head(4.4, 1.8),
            pose.Head(2.6, 3.0), pose.Head(1.0, 3.1), pose.Head(0.0, 2.4)});
  body.Add({pose.Head(-0.4, -0.1), pose.Head(-2.4, -1.4), pose.Head(1.0, -1.0)});
  p.Fill(body, kCoat);

  Shape sheen;
  sheen.Add(pose.Body(raster::Ellipse({14.8, 13.0}, 5.6, 1.6)));
  sheen.Add(pose.Body(raster::Ellipse({9.4, 12.6}, 2.6, 1.9)));
  p.Fill(sheen, kSheen);

  const double flow = 0.5 * std::sin(kTurn * phase);
  p.Fill(
      pose.Neck({{24.4, 4.6}, {22.8, 7.2 + flow}, {16.6, 11.8 + flow}, {18.2, 12.2}, {24.8, 6.2}}),
      kHair);

  DrawLeg(p, kNearHind, pose, kCoat);
  DrawLeg(p, kNearFore, pose, kCoat);
}

// The program's icon, on a grid of 32 units: a database copied, a second disk stack standing
// in front of the first.
constexpr double kIconGrid = 32;

struct DiskColours {
  Colour rim;
  Colour side;
  Colour groove;
  Colour top;
};

// A stack of disks, the usual picture of a database, standing between `top` and `bottom`.
void DrawDiskStack(Painter& p, double centre, double halfWidth, double top, double bottom,
                   const DiskColours& colours) {
  const double rim = p.Line();
  const double depth = halfWidth * 0.38;
  auto stack = [&](double grow) {
    Shape shape;
    shape.Add(raster::Rectangle(centre - halfWidth - grow, top, centre + halfWidth + grow, bottom));
    shape.Add(raster::Ellipse({centre, bottom}, halfWidth + grow, depth + grow));
    shape.Add(raster::Ellipse({centre, top}, halfWidth + grow, depth + grow));
    return shape;
  };
  p.Fill(stack(rim), colours.rim);
  p.Fill(stack(0), colours.side);
  // Grooves between the disks, where there is room to tell them from the rim.
  const int disks = (bottom - top) / 3 >= 3 * rim ? 3 : 1;
  for (int i = 1; i < disks; ++i) {
    const double y = top + (bottom - top) * i / disks;
    Contour groove = raster::Arc({centre, y + rim}, halfWidth, depth, 0, std::numbers::pi);
    const Contour upper = raster::Arc({centre, y}, halfWidth, depth, std::numbers::pi, 0);
    groove.insert(groove.end(), upper.begin(), upper.end());
    p.Fill(groove, colours.groove);
  }
  p.Fill(raster::Ellipse({centre, top}, halfWidth, depth), colours.top);
}

void DrawIcon(Painter& p) {
  DrawDiskStack(p, 11, 8.5, 6, 20, {0xFF4A5A70, 0xFF8FA3BF, 0xFF6A7C96, 0xFFD5DEEA});
  DrawDiskStack(p, 20, 9.5, 13, 27, {0xFF12336E, 0xFF2F6FD0, 0xFF1E4FA0, 0xFF8DB8F2});
}

void CopyFrame(const PixelImage& frame, PixelImage& strip, int index) {
  for (int y = 0; y < frame.height; ++y) {
    std::copy_n(&frame.pixels[static_cast<std::size_t>(y) * frame.width], frame.width,
                &strip.pixels[static_cast<std::size_t>(y) * strip.width +
                              static_cast<std::size_t>(index) * frame.width]);
  }
}

}  // namespace

PixelImage RenderButtonPicture(ButtonPicture picture, int size) {
  switch (picture) {
    case ButtonPicture::kSave:
      return Draw(DrawSave, size);
    case ButtonPicture::kCopy:
      return Draw(DrawCopy, size);
    case ButtonPicture::kClose:
      return Draw(DrawClose, size);
    case ButtonPicture::kNew:
      return Draw(DrawNew, size);
    case ButtonPicture::kRename:
      return Draw(DrawRename, size);
    case ButtonPicture::kUnlock:
      return Draw(DrawUnlock, size);
  }
  return {};
}

PixelImage RenderHorseStrip(int frameSize) {
  PixelImage strip{
      frameSize * kHorseFrames, frameSize,
      std::vector<std::uint32_t>(static_cast<std::size_t>(frameSize) * frameSize * kHorseFrames)};
  for (int i = 0; i < kHorseFrames; ++i) {
    Painter painter(frameSize, kHorseGrid, kHorseOrigin);
    DrawHorse(painter, static_cast<double>(i) / kHorseFrames);
    CopyFrame(painter.Image(), strip, i);
  }
  return strip;
}

PixelImage RenderAppIcon(int size) {
  Painter painter(size, kIconGrid);
  DrawIcon(painter);
  return painter.Image();
}

}  // namespace kalvendo
