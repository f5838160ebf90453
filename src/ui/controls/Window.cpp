#include "ui/controls/Window.h"

#include "win/Error.h"

namespace kalvendo {

namespace {

ApplicationErrorBox applicationErrorBox = nullptr;

bool Takes(HWND window, const std::exception_ptr& error) {
  return window &&
         ::SendMessageW(window, kEscapedErrorMessage, 0, reinterpret_cast<LPARAM>(&error)) != 0;
}

}  // namespace

void SetApplicationErrorBox(ApplicationErrorBox box) noexcept { applicationErrorBox = box; }

void HandOnEscapedError(HWND window, const std::exception_ptr& error) noexcept {
  try {
    const HWND top = ::GetAncestor(window, GA_ROOT);
    const HWND owner = ::GetAncestor(window, GA_ROOTOWNER);
    if (Takes(top, error) || (owner != top && Takes(owner, error))) return;
    if (applicationErrorBox) applicationErrorBox(top, ErrorText(error));
  } catch (...) {
    // Nothing is left to show it with.
  }
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background, HICON icon, HICON smallIcon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (::GetClassInfoExW(instance, name, &windowClass)) return true;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.hIcon = icon;
  windowClass.hIconSm = smallIcon;
  windowClass.lpszClassName = name;
  return ::RegisterClassExW(&windowClass) != 0;
}

}  // namespace kalvendo
