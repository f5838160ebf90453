#pragma once

#include <windows.h>

#include <cstdint>

#include "pictures/Pictures.h"
#include "win/Handles.h"

namespace kalvendo {

// A 32-bit top-down DIB section holding the image's premultiplied pixels, ready for AlphaBlend.
UniqueBitmap MakeBitmap(const PixelImage& image);

// Blends the part of `bitmap` that starts at (sourceX, 0) and is width x height pixels onto
// `dc` at (x, y), honouring the bitmap's alpha.
void BlendBitmap(HDC dc, HBITMAP bitmap, int sourceX, int width, int height, int x, int y);

}  // namespace kalvendo
