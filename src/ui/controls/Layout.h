#pragma once

#include <windows.h>

#include "win/Handles.h"

namespace kalvendo {

// The screen's pixels per inch: lengths designed at 96 are scaled by it. The system's setting,
// which is the primary monitor's when the program started.
int ScreenDpi();

// The pixels per inch of the monitor that holds most of `rect`, where monitors have a scale of
// their own (Windows 8.1 and later), else the screen's.
int MonitorDpi(const RECT& rect);

// The pixels per inch the system scales `window` by: those of the monitor it is on (Windows 10 1607
// and later), else the screen's.
int WindowDpi(HWND window);

// A font whose characters are `height` pixels high: MS Sans Serif, the window's designed font,
// where it has that size (it is a bitmap font drawn for a few sizes at 96 pixels per inch), else
// the nearest font of the same pixel height (never MS Sans Serif scaled up from a smaller size).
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
