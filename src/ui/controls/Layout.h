#pragma once

#include <windows.h>

#include "win/Handles.h"

namespace kalvendo {

// The screen's pixels per inch: lengths designed at 96 are scaled by it.
int ScreenDpi();

// A font whose characters are `height` pixels high: MS Sans Serif, the window's designed font,
// where it has that size (it is a bitmap font drawn for a few sizes at 96 pixels per inch), else
// the nearest font of the same pixel height.
UniqueFont CreateUiFont(int height);

// The width a label's text needs in the label's own font.
int TextWidth(HWND control);

// The width a check box needs for its mark, the gap and its text.
int CheckBoxWidth(HWND box);

// Texts are laid out for MS Sans Serif; another font of the same height (a system without it,
// another scale) may need more room. A control narrower than `needed` grows to the right.
void WidenToFitText(HWND control, int needed);

// Moves `control`'s left edge, keeping its right edge, so that it starts `gap` pixels after
// `left`'s right edge when it would start earlier.
void KeepRightOf(HWND left, HWND control, int gap);

}  // namespace kalvendo
