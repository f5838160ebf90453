/*
 * Copies a pixel image into a GDI bitmap and draws part of such a bitmap with its alpha, so that
 * several pictures can lie side by side in one bitmap.
 */
#include "ui/controls/Bitmaps.h"

#include <cstring>

namespace kalvendo {

UniqueBitmap MakeBitmap(const PixelImage& image) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down rows, as the image keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap && bits) {
    // The section has room for width times height 32-bit pixels, so the image must hold no more
    // than that.
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
  }
  return bitmap;
}

void BlendBitmap(HDC dc, HBITMAP bitmap, int sourceX, int width, int height, int x, int y) {
  const UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return;
  const SelectedObject selected(source.get(), bitmap);
  // At 255 the constant alpha changes nothing, which leaves the blending to each pixel's own
  // alpha.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::GdiAlphaBlend(dc, x, y, width, height, source.get(), sourceX, 0, width, height, blend);
}

}  // namespace kalvendo
