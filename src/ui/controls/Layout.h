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

// The window's two fonts, of one face: the controls' text and the selector's larger lines.
struct UiFonts {
  UniqueFont text;
  UniqueFont selector;
};

// Fonts whose characters are `height` and `selectorHeight` pixels high: MS Sans Serif, the
// window's designed font, where it has both sizes (it is a bitmap font drawn for a few sizes at 96
// pixels per inch), else the nearest face that has them (never MS Sans Serif scaled up from a
// smaller size, nor two faces side by side).
UiFonts CreateUiFonts(int height, int selectorHeight);

// The width a label's text needs in the label's own font.
int TextWidth(HWND control);

// The width a check box needs for its mark, the gap and its text.
int CheckBoxWidth(HWND box);

// Texts are laid out for MS Sans Serif; another font of the same height (a system without it,
// another scale) may need more room. A control narrower than `needed` grows to the right.
void WidenToFitText(HWND control, int needed);

}  // namespace kalvendo
