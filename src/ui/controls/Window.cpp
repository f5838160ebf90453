#include "ui/controls/Window.h"

#include <new>

#include "win/Error.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

std::wstring WideText(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

bool Takes(HWND window, const std::exception_ptr& error) {
  return window &&
         ::SendMessageW(window, kEscapedErrorMessage, 0, reinterpret_cast<LPARAM>(&error)) != 0;
}

}  // namespace

std::wstring ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& known) {
    return known.Text();
  } catch (const std::bad_alloc&) {
    return L"Out of memory";
  } catch (const std::exception& standard) {
    return WideText(standard.what());
  } catch (...) {
    return {};
  }
}

void HandOnEscapedError(HWND window, const std::exception_ptr& error) noexcept {
  try {
    const HWND top = ::GetAncestor(window, GA_ROOT);
    const HWND owner = ::GetAncestor(window, GA_ROOTOWNER);
    if (Takes(top, error) || (owner != top && Takes(owner, error))) return;
    const std::wstring text = WithFullStop(ErrorText(error));
    ::MessageBoxW(top, text.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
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
