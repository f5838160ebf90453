#include "ui/controls/Layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

namespace {

// The designed font first, then the nearest of the same pixel height.
constexpr const wchar_t* kFontNames[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma"};

int CALLBACK NoteSize(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD, LPARAM wanted) {
  // Stops the enumeration, which then answers 0, at the size wanted.
  return metrics->tmHeight == static_cast<LONG>(wanted) ? 0 : 1;
}

// Whether the font selected into `dc` is drawn as it is: a raster font only at a size it is drawn
// for. At another size the system scales it up by a whole factor, blocky (and Wine draws its
// letters at their own size, spaced apart).
bool DrawnAtItsSize(HDC dc, const std::wstring& face, const TEXTMETRICW& metrics) {
  if (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) return true;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  return ::EnumFontFamiliesExW(dc, &wanted, NoteSize, metrics.tmHeight, 0) == 0;
}

}  // namespace

UiFonts CreateUiFonts(int height, int selectorHeight) {
  const WindowDc screen(nullptr);
  const auto make = [](const wchar_t* name, int pixels) {
    return UniqueFont(::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, name));
  };
  // Whether the font is the face asked for, drawn at the height asked for: a pixel short or over
  // still keeps the designed layout; more does not.
  const auto drawnAsAsked = [&screen](HFONT font, const wchar_t* name, int pixels) {
    const SelectedObject selected(screen.Get(), font);
    std::wstring face(LF_FACESIZE, L'\0');
    face.resize(static_cast<std::size_t>(
        std::max(0, ::GetTextFaceW(screen.Get(), LF_FACESIZE, face.data()) - 1)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.Get(), &metrics);
    return face == name && std::abs(metrics.tmHeight - metrics.tmInternalLeading - pixels) <= 1 &&
           DrawnAtItsSize(screen.Get(), face, metrics);
  };
  UiFonts fonts;
  for (const wchar_t* name : kFontNames) {
    fonts = {make(name, height), make(name, selectorHeight)};
    if (drawnAsAsked(fonts.text.get(), name, height) &&
        drawnAsAsked(fonts.selector.get(), name, selectorHeight)) {
      break;
    }
  }
  return fonts;
}

int ScreenDpi() {
  const WindowDc screen(nullptr);
  return ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

int MonitorDpi(const RECT& rect) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (SUCCEEDED(late::GetDpiForMonitor(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &dpiX,
                                       &dpiY)) &&
      dpiY != 0) {
    return static_cast<int>(dpiY);
  }
  return ScreenDpi();
}

int WindowDpi(HWND window) {
  const UINT dpi = late::GetDpiForWindow(window);
  return dpi != 0 ? static_cast<int>(dpi) : ScreenDpi();
}

int TextWidth(HWND control) {
  const std::wstring text = WindowText(control);
  const WindowDc dc(control);
  const SelectedObject font(dc.Get(),
                            reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void WidenToFitText(HWND control, int needed) {
  RECT rect;
  ::GetWindowRect(control, &rect);
  if (needed <= rect.right - rect.left) return;
  ::SetWindowPos(control, nullptr, 0, 0, needed, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CheckBoxWidth(HWND box) {
  // The box's own measure of its check mark, gap and text where it has one.
  SIZE ideal{};
  if (::SendMessageW(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0) {
    return ideal.cx;
  }
  return ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CXEDGE) + TextWidth(box);
}

}  // namespace kalvendo
