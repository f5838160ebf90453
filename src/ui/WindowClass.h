#pragma once

#include <windows.h>

namespace kalvendo {

// Registers one of the program's window classes; a class registered before is left as it is.
// False when the class can be neither found nor registered.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background = nullptr);

// The object a window of the program's own classes belongs to. It comes with WM_NCCREATE as the
// creation parameter, stays with the window, and is forgotten at WM_NCDESTROY (for which it is
// still returned), so that no message after that reaches a destroyed object.
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return owner;
}

}  // namespace kalvendo
