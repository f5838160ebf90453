// The floor the program's start is measured against: a plain program that makes the same window,
// with the same kinds and number of controls at the same places in common controls 6 (the
// system's animation control, hidden, standing for the copy animation), shows it and waits for
// input. It reads no settings and draws no pictures of its own. Given a source and a destination,
// it then copies the one to the other with CopyFileW, flushes the copy to disk and says so in a
// message box, as the window copies (the floor of the memory benchmark).
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <iterator>

#include "win/Handles.h"

namespace {

using kalvendo::UniqueFont;

struct Control {
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
  int left, top, width, height;
};

// As laid out at 96 pixels per inch. Each path field has its browse button over its right end,
// inside the border; the picture buttons are plain flat push buttons.
constexpr DWORD kOff = WS_DISABLED;
constexpr DWORD kFlat = BS_PUSHBUTTON | BS_FLAT;
constexpr Control kControls[] = {
    {WC_STATICW, L"Procedura:", SS_NOPREFIX, 0, 16, 24, 52, 13},
    {WC_STATICW, L"Fajl :", SS_NOPREFIX, 0, 16, 51, 22, 13},
    {WC_EDITW, L"", kOff | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, 16, 67, 665,
     21},
    {WC_BUTTONW, L"...", kOff | BS_PUSHBUTTON, 0, 662, 69, 17, 17},
    {WC_STATICW, L"Kopirati u :", SS_NOPREFIX, 0, 16, 105, 50, 13},
    {WC_EDITW, L"", kOff | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, 16, 121,
     665, 21},
    {WC_BUTTONW, L"...", kOff | BS_PUSHBUTTON, 0, 662, 123, 17, 17},
    {WC_BUTTONW, L"Ako fajl postoji prepisati ga", kOff | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 16, 156,
     152, 17},
    {WC_BUTTONW, L"Kreiraj direktorijum ako ne postoji", kOff | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
     264, 157, 182, 17},
    {WC_BUTTONW, L"", kOff | kFlat, 0, 521, 16, 27, 25},
    {WC_BUTTONW, L"", kFlat, 0, 553, 16, 27, 25},
    {WC_BUTTONW, L"", kOff | kFlat, 0, 581, 16, 27, 25},
    {WC_BUTTONW, L"", kFlat, 0, 617, 16, 27, 25},
    {WC_BUTTONW, L"", kFlat, 0, 655, 15, 27, 26},
    {WC_BUTTONW, L"Kopiraj", kOff | kFlat, 0, 592, 151, 88, 26},
    {STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0, 0, 191, 696, 19},
};

constexpr int kFirstId = 100;
// The status bar, the last control, follows the window's edges.
constexpr int kStatusBarId = kFirstId + static_cast<int>(std::size(kControls)) - 1;

// The buttons among the controls above that carry a tooltip.
constexpr struct {
  int control;
  const wchar_t* text;
} kTooltips[] = {
    {9, L"Snimi izmene"},         {10, L"Nova procedura"}, {11, L"Izmena imena procedure"},
    {12, L"Otkljucaj za izmene"}, {13, L"Zatvori"},
};

UniqueFont CreatePlainFont(int height) {
  return UniqueFont(::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif"));
}

void SetFont(HWND control, HFONT font) {
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

LRESULT CALLBACK FloorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    ::SendMessageW(::GetDlgItem(window, kStatusBarId), WM_SIZE, 0, 0);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_ANIMATE_CLASS};
  ::InitCommonControlsEx(&classes);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = FloorProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"StartupFloor";
  if (!::RegisterClassExW(&windowClass)) return 1;
  const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Kalvendo [copy mode]",
                                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 325, 146, 704, 237,
                                        nullptr, nullptr, instance, nullptr);
  if (!window) return 1;

  const UniqueFont font = CreatePlainFont(11);
  const UniqueFont selectorFont = CreatePlainFont(16);
  const HWND tooltips =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
  // The selector, a drop-down list whose given height is that of its list when open.
  const HWND selector = ::CreateWindowExW(
      0, WC_COMBOBOXW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
      72, 15, 441, 328, window, nullptr, instance, nullptr);
  SetFont(selector, selectorFont.get());
  // The animation, hidden until a copy runs.
  ::CreateWindowExW(0, ANIMATE_CLASSW, nullptr, WS_CHILD, 331, 91, 32, 31, window, nullptr,
                    instance, nullptr);

  HWND controls[std::size(kControls)];
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    const Control& control = kControls[i];
    controls[i] = ::CreateWindowExW(
        control.exStyle, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style,
        control.left, control.top, control.width, control.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + i)), instance, nullptr);
    SetFont(controls[i], font.get());
  }
  ::SendMessageW(::GetDlgItem(window, kStatusBarId), SB_SIMPLE, TRUE, 0);
  for (const auto& tip : kTooltips) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(controls[tip.control]);
    tool.lpszText = const_cast<wchar_t*>(tip.text);
    ::SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  ::ShowWindow(window, showCommand);
  ::UpdateWindow(window);

  if (__wargv != nullptr && __argc == 3) {
    const bool copied = ::CopyFileW(__wargv[1], __wargv[2], FALSE) != FALSE;
    const kalvendo::UniqueHandle copy = kalvendo::OwnFileHandle(
        ::CreateFileW(__wargv[2], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ::MessageBoxW(window,
                  copied && copy && ::FlushFileBuffers(copy.get()) ? L"Kopiranje ja zavrseno!"
                                                                   : L"Greska u kopiranju fajla!",
                  L"Information", MB_OK | MB_ICONINFORMATION);
  }

  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
