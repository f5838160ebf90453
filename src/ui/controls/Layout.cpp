#include "ui/controls/Layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/controls/ChildWindow.h"

namespace kalvendo {

namespace {

// The designed font first, then the nearest of the same pixel height.
constexpr const wchar_t* kFontNames[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma"};

}  // namespace

UniqueFont CreateUiFont(int height) {
  const WindowDc screen(nullptr);
  UniqueFont font;
  for (const wchar_t* name : kFontNames) {
    font.reset(::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, name));
    const SelectedObject selected(screen.Get(), font.get());
    std::wstring face(LF_FACESIZE, L'\0');
    face.resize(static_cast<std::size_t>(
        std::max(0, ::GetTextFaceW(screen.Get(), LF_FACESIZE, face.data()) - 1)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.Get(), &metrics);
    // A pixel short or over still keeps the designed layout; more does not.
    if (face == name && std::abs(metrics.tmHeight - metrics.tmInternalLeading - height) <= 1) break;
  }
  return font;
}

int ScreenDpi() {
  const WindowDc screen(nullptr);
  return ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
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

void KeepRightOf(HWND left, HWND control, int gap) {
  RECT leftRect;
  RECT rect;
  ::GetWindowRect(left, &leftRect);
  ::GetWindowRect(control, &rect);
  const int shift = leftRect.right + gap - rect.left;
  if (shift <= 0) return;
  POINT corner{rect.left + shift, rect.top};
  ::ScreenToClient(::GetParent(control), &corner);
  ::SetWindowPos(control, nullptr, corner.x, corner.y, rect.right - rect.left - shift,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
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
