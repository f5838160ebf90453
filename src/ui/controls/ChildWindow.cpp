/*
 * Makes, moves and reads child windows for the control classes. Creation and fitting both pass the
 * font by WM_SETFONT, and the bounds are edges that are turned into a width and height here.
 */
#include "ui/controls/ChildWindow.h"

namespace kalvendo {

HWND CreateChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                       const RECT& bounds, int id, HFONT font, DWORD extendedStyle) {
  // For a child window the menu argument carries the command id, which comes back in WM_COMMAND.
  const HWND window = ::CreateWindowExW(
      extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
      bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (window) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}

void MoveChild(HWND window, const RECT& bounds) {
  ::SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitChild(HWND control, const RECT& bounds, HFONT font) {
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  MoveChild(control, bounds);
  ::InvalidateRect(control, nullptr, TRUE);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)), L'\0');
  // The reported length can exceed the real one, so the string is cut to the count copied. For
  // five characters the buffer is given as six, the last being the string's own terminator.
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
  return text;
}

HWND PlaceAfter(HWND window, HWND previous) {
  ::SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Returning the window lets calls be nested, each result serving as the next call's previous
  // window.
  return window;
}

}  // namespace kalvendo
