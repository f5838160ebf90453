#pragma once

#include <windows.h>

#include <string>

namespace kalvendo {

// The style bit of a control made in this enabled state: WS_DISABLED unless it is enabled. A
// control made disabled costs nothing more; disabling a made one costs messages and, under Wine,
// round trips to the Wine server.
constexpr DWORD StateStyle(bool enabled) { return enabled ? 0 : WS_DISABLED; }

// Makes a visible child window of `parent` (a control of a system class such as WC_BUTTONW) with
// the command id `id`, and gives it `font`. Null when it cannot be made.
HWND CreateChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                       const RECT& bounds, int id, HFONT font, DWORD extendedStyle = 0);

// Moves a child window to `bounds`, in its parent's client pixels, keeping its z-order.
void MoveChild(HWND window, const RECT& bounds);

// Moves a control to `bounds` and gives it `font`, redrawn: the window moved to a screen of another
// scale.
void FitChild(HWND control, const RECT& bounds, HFONT font);

// The window's text: a control's, or a window's caption.
std::wstring WindowText(HWND window);

// Puts `window` just after `previous` (or first, for HWND_TOP) in its parent's z-order, which is
// the order in which Tab moves the keyboard focus. Returns `window`.
HWND PlaceAfter(HWND window, HWND previous);

}  // namespace kalvendo
