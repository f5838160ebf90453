#pragma once

#include <cstdint>
#include <vector>

namespace kalvendo {

// A picture drawn by the program itself: top-down rows of 32-bit pixels, 0xAARRGGBB with the
// colour premultiplied by alpha (the layout AlphaBlend and CreateIconIndirect take).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

enum class ButtonPicture {
  kSave,    // a floppy disk
  kCopy,    // a red lightning bolt
  kClose,   // a red X
  kNew,     // a page in a starburst
  kRename,  // a folder with a page
  kUnlock,  // a bunch of keys
};

// A button picture in a square of `size` pixels (16 at 96 DPI), drawn at that size so it stays
// sharp at every scale.
PixelImage RenderButtonPicture(ButtonPicture picture, int size);

// The look of a disabled command, for any picture: the picture in greys, with a white relief one
// step down and to the right.
PixelImage DisabledLook(const PixelImage& picture);

inline constexpr int kHorseFrames = 24;

// The copy animation: a galloping horse in kHorseFrames square frames of `frameSize` pixels,
// side by side from left to right.
PixelImage RenderHorseStrip(int frameSize);

// The program's icon in a square of `size` pixels.
PixelImage RenderAppIcon(int size);

}  // namespace kalvendo
