#include "ui/DialogFace.h"

#include <algorithm>

namespace kalvendo {

namespace {

NONCLIENTMETRICSW SystemFonts(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    // The dialog font of every Windows version then serves both purposes.
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(8, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    constexpr std::wstring_view kFace = L"MS Shell Dlg";
    std::copy(kFace.begin(), kFace.end(), font.lfFaceName);
    metrics.lfMessageFont = font;
    metrics.lfCaptionFont = font;
  }
  return metrics;
}

int ScreenDpi() {
  const WindowDc screen(nullptr);
  return ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

}  // namespace

DialogFace::DialogFace() : dpi_(ScreenDpi()) {
  const NONCLIENTMETRICSW fonts = SystemFonts(dpi_);
  messageFont_.reset(::CreateFontIndirectW(&fonts.lfMessageFont));
  captionFont_.reset(::CreateFontIndirectW(&fonts.lfCaptionFont));
  const WindowDc dc(nullptr);
  const SelectedObject selected(dc.Get(), messageFont_.get());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.Get(), &metrics);
  lineHeight_ = metrics.tmHeight;
}

SIZE DialogFace::Measure(std::wstring_view text, UINT format, int width) const {
  return MeasureWith(messageFont_.get(), text, format, width);
}

SIZE DialogFace::MeasureWith(HFONT font, std::wstring_view text, UINT format, int width) const {
  const WindowDc dc(nullptr);
  const SelectedObject selected(dc.Get(), font);
  RECT bounds{0, 0, width, 0};
  ::DrawTextW(dc.Get(), text.data(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

SIZE DialogFace::ButtonSize(std::initializer_list<std::wstring_view> texts) const {
  SIZE size{Scale(75), std::max(Scale(23), lineHeight_ + Scale(10))};
  for (const auto text : texts) {
    size.cx = std::max(size.cx, Measure(text, DT_SINGLELINE).cx + Scale(24));
  }
  return size;
}

int DialogFace::CaptionWidth(std::wstring_view caption) const {
  return MeasureWith(captionFont_.get(), caption, DT_SINGLELINE | DT_NOPREFIX, 0).cx +
         ::GetSystemMetrics(SM_CXSIZE) + Scale(24);
}

void DialogFace::ApplyTo(HWND dialog) const {
  for (HWND control = ::GetWindow(dialog, GW_CHILD); control;
       control = ::GetWindow(control, GW_HWNDNEXT)) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_.get()), FALSE);
  }
}

RECT ScreenOf(HWND dialog) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcMonitor;
}

void PlaceCentred(HWND dialog, SIZE client) {
  RECT frame{0, 0, client.cx, client.cy};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const RECT screen = ScreenOf(dialog);
  const int x = screen.left + (screen.right - screen.left - width) / 2;
  // A box taller than the screen keeps its caption, and so its close button, on the screen.
  const int y = std::max(screen.top, screen.top + (screen.bottom - screen.top - height) / 2);
  ::SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceControl(HWND control, int x, int y, SIZE size) {
  ::SetWindowPos(control, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kalvendo
