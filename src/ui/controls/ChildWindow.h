#pragma once

#include <windows.h>

#include <string>

namespace kalvendo {

// Makes a visible child window of `parent` (a control of a system class such as WC_BUTTONW) with
// the command id `id`, and gives it `font`. Null when it cannot be made.
HWND CreateChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                       const RECT& bounds, int id, HFONT font, DWORD extendedStyle = 0);

// The window's text: a control's, or a window's caption.
std::wstring WindowText(HWND window);

// Puts `window` just after `previous` (or first, for HWND_TOP) in its parent's z-order, which is
// the order in which Tab moves the keyboard focus. Returns `window`.
HWND PlaceAfter(HWND window, HWND previous);

}  // namespace kalvendo
