#include "pictures/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kalvendo {
namespace {

constexpr ButtonPicture kButtonPictures[] = {ButtonPicture::kSave,   ButtonPicture::kCopy,
                                             ButtonPicture::kClose,  ButtonPicture::kNew,
                                             ButtonPicture::kRename, ButtonPicture::kUnlock};

std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

// True when no colour channel exceeds the alpha, as premultiplied colours must.
bool IsPremultiplied(const PixelImage& image) {
  return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) {
    const std::uint32_t alpha = Alpha(pixel);
    return ((pixel >> 16) & 0xFF) <= alpha && ((pixel >> 8) & 0xFF) <= alpha &&
           (pixel & 0xFF) <= alpha;
  });
}

// The share of the pixels that are mostly covered.
double CoveredShare(const PixelImage& image) {
  const auto covered = std::count_if(image.pixels.begin(), image.pixels.end(),
                                     [](std::uint32_t pixel) { return Alpha(pixel) >= 128; });
  return static_cast<double>(covered) / static_cast<double>(image.pixels.size());
}

void ExpectSquarePicture(const PixelImage& image, int size) {
  ASSERT_EQ(image.width, size);
  ASSERT_EQ(image.height, size);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(size) * size);
  EXPECT_GT(CoveredShare(image), 0.15);
  EXPECT_TRUE(IsPremultiplied(image));
}

TEST(Pictures, ButtonPicturesFillTheirSquareAtEveryScale) {
  for (ButtonPicture picture : kButtonPictures) {
    for (int size : {16, 20, 24, 32}) {
      SCOPED_TRACE(testing::Message()
                   << "picture " << static_cast<int>(picture) << ", " << size << " px");
      ExpectSquarePicture(RenderButtonPicture(picture, size), size);
    }
  }
}

TEST(Pictures, ButtonPicturesDifferFromEachOther) {
  for (ButtonPicture a : kButtonPictures) {
    for (ButtonPicture b : kButtonPictures) {
      if (a == b) continue;
      EXPECT_NE(RenderButtonPicture(a, 16).pixels, RenderButtonPicture(b, 16).pixels)
          << static_cast<int>(a) << " and " << static_cast<int>(b);
    }
  }
}

// The coverage of the pixel at x, y; outside the picture nothing is covered.
std::uint32_t AlphaAt(const PixelImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return Alpha(image.pixels[static_cast<std::size_t>(y) * image.width + x]);
}

TEST(Pictures, TheDisabledLookIsThePictureInGreyWithItsRelief) {
  for (int size : {16, 24}) {
    SCOPED_TRACE(testing::Message() << size << " px");
    const PixelImage enabled = RenderButtonPicture(ButtonPicture::kNew, size);
    const PixelImage disabled = DisabledLook(enabled);
    const auto grey = [](std::uint32_t pixel) {
      return ((pixel >> 16) & 0xFF) == ((pixel >> 8) & 0xFF) &&
             ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
    };
    EXPECT_TRUE(std::all_of(disabled.pixels.begin(), disabled.pixels.end(), grey));
    EXPECT_FALSE(std::all_of(enabled.pixels.begin(), enabled.pixels.end(), grey));
    EXPECT_NE(enabled.pixels, disabled.pixels);

    // The same shape: the disabled picture covers every pixel the New picture mostly covers,
    // and beyond it only its relief, the shape moved a little down and to the right.
    const int reliefStep = size / 8;
    int inShape = 0;
    int uncoveredInShape = 0;
    int coveredOutside = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        bool touched = AlphaAt(enabled, x, y) > 0;
        for (int step = 1; step <= reliefStep; ++step) {
          touched = touched || AlphaAt(enabled, x - step, y - step) > 0;
        }
        const bool covered = AlphaAt(disabled, x, y) >= 128;
        if (AlphaAt(enabled, x, y) >= 128) {
          ++inShape;
          uncoveredInShape += !covered;
        } else if (!touched) {
          coveredOutside += covered;
        }
      }
    }
    EXPECT_GT(inShape, size * size / 8);
    EXPECT_EQ(uncoveredInShape, 0);
    EXPECT_EQ(coveredOutside, 0);
  }
}

PixelImage Frame(const PixelImage& strip, int index) {
  const int size = strip.height;
  PixelImage frame{size, size, {}};
  for (int y = 0; y < size; ++y) {
    const auto first = strip.pixels.begin() + static_cast<std::ptrdiff_t>(y) * strip.width +
                       static_cast<std::ptrdiff_t>(index) * size;
    frame.pixels.insert(frame.pixels.end(), first, first + size);
  }
  return frame;
}

// How far two frames are apart: the summed change of coverage over all pixels.
long Difference(const PixelImage& a, const PixelImage& b) {
  long sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    sum += std::labs(static_cast<long>(Alpha(a.pixels[i])) - static_cast<long>(Alpha(b.pixels[i])));
  }
  return sum;
}

bool BorderIsClear(const PixelImage& frame, int margin) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const bool inBorder =
          x < margin || y < margin || x >= frame.width - margin || y >= frame.height - margin;
      if (inBorder && Alpha(frame.pixels[static_cast<std::size_t>(y) * frame.width + x]) != 0) {
        return false;
      }
    }
  }
  return true;
}

TEST(Pictures, HorseStripIsALoopOfDistinctFrames) {
  for (int size : {32, 48}) {
    SCOPED_TRACE(testing::Message() << size << " px frames");
    const PixelImage strip = RenderHorseStrip(size);
    ASSERT_EQ(strip.width, size * kHorseFrames);
    ASSERT_EQ(strip.height, size);
    ASSERT_EQ(strip.pixels.size(), static_cast<std::size_t>(size) * size * kHorseFrames);
    EXPECT_TRUE(IsPremultiplied(strip));

    long smallestStep = -1;
    long largestStep = 0;
    for (int i = 0; i < kHorseFrames; ++i) {
      const PixelImage frame = Frame(strip, i);
      EXPECT_GT(CoveredShare(frame), 0.15) << "frame " << i;
      EXPECT_TRUE(BorderIsClear(frame, size / 32)) << "frame " << i;
      if (i + 1 < kHorseFrames) {
        const long step = Difference(frame, Frame(strip, i + 1));
        EXPECT_GT(step, 0) << "frames " << i << " and " << i + 1;
        smallestStep = smallestStep < 0 ? step : std::min(smallestStep, step);
        largestStep = std::max(largestStep, step);
      }
    }
    const long wrap = Difference(Frame(strip, kHorseFrames - 1), Frame(strip, 0));
    EXPECT_GE(wrap, smallestStep / 2);
    EXPECT_LE(wrap, largestStep * 3 / 2);
  }
}

TEST(Pictures, AppIconFillsItsSquareAtEverySize) {
  for (int size : {16, 24, 32, 48, 64}) {
    SCOPED_TRACE(testing::Message() << size << " px");
    ExpectSquarePicture(RenderAppIcon(size), size);
  }
}

}  // namespace
}  // namespace kalvendo
