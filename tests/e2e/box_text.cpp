// Prints the message of a box another program shows: box_text.exe <caption> waits up to ten
// seconds for a shown dialog with that caption and writes the texts of its text controls, one
// line each, in UTF-8. Exits with 1 when no such box appears. The end-to-end scenarios run it
// beside the program, as xdotool cannot read the text inside a window.
#include <windows.h>

#include <string>

namespace {

constexpr int kWaitMilliseconds = 10000;
constexpr int kPollMilliseconds = 50;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The texts of the box's static controls, icons left out.
BOOL CALLBACK CollectText(HWND control, LPARAM lines) {
  wchar_t className[16] = L"";
  ::GetClassNameW(control, className, 16);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
  if (::lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON) {
    *reinterpret_cast<std::wstring*>(lines) += TextOf(control) + L"\n";
  }
  return TRUE;
}

bool WriteUtf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  DWORD written = 0;
  return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(),
                     static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  for (int waited = 0; waited < kWaitMilliseconds; waited += kPollMilliseconds) {
    const HWND box = ::FindWindowW(L"#32770", argv[1]);
    if (box && ::IsWindowVisible(box)) {
      std::wstring lines;
      ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&lines));
      return WriteUtf8(lines) ? 0 : 1;
    }
    ::Sleep(kPollMilliseconds);
  }
  return 1;
}
