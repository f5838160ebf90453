/*
 * Works out how a dialog looks and where it stands at its monitor's scale. A DialogFace makes the
 * message and caption fonts once, and its measuring methods size text, buttons and captions with
 * them. The free functions turn a client size into an outer size and keep the dialog within the
 * monitor's work area.
 */
#include "ui/dialogs/DialogFace.h"

#include <algorithm>

#include "ui/controls/Layout.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

namespace {

// The system's fonts for a screen of `dpi` pixels per inch; the system's own settings are made for
// `screenDpi`.
NONCLIENTMETRICSW SystemFonts(int dpi, int screenDpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // The call for a given scale returns fonts already sized for dpi; the older call below answers
  // for screenDpi, so its heights are converted.
  if (late::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                       static_cast<UINT>(dpi))) {
    return metrics;
  }
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    // A height of -12 at 96 pixels per inch becomes -18 at 144. Only the two fonts used here are
    // converted; the other metrics keep their old scale.
    metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, dpi, screenDpi);
    metrics.lfCaptionFont.lfHeight = ::MulDiv(metrics.lfCaptionFont.lfHeight, dpi, screenDpi);
  } else {
    // The dialog font of every Windows version then serves both purposes.
    LOGFONTW font{};
    // 8 points at 96 pixels per inch are 10.67 pixels, rounded to -11; the minus sign asks for
    // character height without internal leading.
    font.lfHeight = -::MulDiv(8, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    constexpr std::wstring_view kFace = L"MS Shell Dlg";
    // The copy brings no terminator: the zeroed structure supplies it.
    std::copy(kFace.begin(), kFace.end(), font.lfFaceName);
    metrics.lfMessageFont = font;
    metrics.lfCaptionFont = font;
  }
  return metrics;
}

MONITORINFO MonitorOf(HWND dialog) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor;
}

// The dialog's outer size for a client area of `client`.
SIZE FrameAround(HWND dialog, SIZE client) {
  // The frame grows outwards from the client area, so left and top turn negative: 300 by 200 may
  // become {-8, -31, 308, 208}, which is 316 by 239.
  RECT frame{0, 0, client.cx, client.cy};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

DialogFace::DialogFace(HWND dialog) : dpi_(WindowDpi(dialog)), screenDpi_(ScreenDpi()) {
  const NONCLIENTMETRICSW fonts = SystemFonts(dpi_, screenDpi_);
  messageFont_.reset(::CreateFontIndirectW(&fonts.lfMessageFont));
  captionFont_.reset(::CreateFontIndirectW(&fonts.lfCaptionFont));
  const WindowDc dc(nullptr);
  // Declared after dc, so it is destroyed before it.
  const SelectedObject selected(dc.Get(), messageFont_.get());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.Get(), &metrics);
  lineHeight_ = metrics.tmHeight;
}

int DialogFace::Metric(int index) const {
  return ::MulDiv(::GetSystemMetrics(index), dpi_, screenDpi_);
}

SIZE DialogFace::Measure(std::wstring_view text, UINT format, int width) const {
  return MeasureWith(messageFont_.get(), text, format, width);
}

SIZE DialogFace::MeasureWith(HFONT font, std::wstring_view text, UINT format, int width) const {
  const WindowDc dc(nullptr);
  const SelectedObject selected(dc.Get(), font);
  // DT_CALCRECT draws nothing and only adjusts this rectangle. The width limits text that wraps; a
  // single line gets its natural width, even from 0.
  RECT bounds{0, 0, width, 0};
  ::DrawTextW(dc.Get(), text.data(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

SIZE DialogFace::ButtonSize(std::initializer_list<std::wstring_view> texts) const {
  // With a line height of 16 and a scale of one to one, the height is the larger of 23 and 26, so
  // 26.
  SIZE size{Scale(75), std::max(Scale(23), lineHeight_ + Scale(10))};
  for (const auto text : texts) {
    // All buttons share the widest text's size: a text 60 wide gives 84, while one of 40 gives 64
    // and leaves the minimum of 75.
    size.cx = std::max(size.cx, Measure(text, DT_SINGLELINE).cx + Scale(24));
  }
  return size;
}

int DialogFace::CaptionWidth(std::wstring_view caption) const {
  // A caption shows an ampersand as it is, hence DT_NOPREFIX; on a button it marks the access key
  // and takes no width.
  return MeasureWith(captionFont_.get(), caption, DT_SINGLELINE | DT_NOPREFIX, 0).cx +
         Metric(SM_CXSIZE) + Scale(24);
}

// WM_SETFONT does not hand over the font, so it has to exist for as long as the controls draw with
// it.
void DialogFace::ApplyTo(HWND dialog) const {
  for (HWND control = ::GetWindow(dialog, GW_CHILD); control;
       control = ::GetWindow(control, GW_HWNDNEXT)) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_.get()), FALSE);
  }
}

RECT ScreenOf(HWND dialog) { return MonitorOf(dialog).rcMonitor; }

SIZE LargestClient(HWND dialog) {
  const RECT work = MonitorOf(dialog).rcWork;
  // An empty client area leaves the thickness of the frame alone.
  const SIZE frame = FrameAround(dialog, {0, 0});
  return {work.right - work.left - frame.cx, work.bottom - work.top - frame.cy};
}

void PlaceCentred(HWND dialog, SIZE client) {
  const SIZE outer = FrameAround(dialog, client);
  const MONITORINFO monitor = MonitorOf(dialog);
  const RECT& screen = monitor.rcMonitor;
  const RECT& work = monitor.rcWork;
  // On a screen 1080 high with work area 0 to 1040, a dialog 1020 high centres at 30 and is moved
  // up to 20. At 1100 the upper limit is -60, below the lower one, so the lower limit has to be
  // applied last.
  const auto inside = [](LONG centred, LONG first, LONG last, LONG length) {
    return std::max(first, std::min(centred, last - length));
  };
  // A dialog larger than the work area keeps its caption, and so its close button, on it.
  const LONG x = inside(screen.left + (screen.right - screen.left - outer.cx) / 2, work.left,
                        work.right, outer.cx);
  const LONG y = inside(screen.top + (screen.bottom - screen.top - outer.cy) / 2, work.top,
                        work.bottom, outer.cy);
  ::SetWindowPos(dialog, nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// For a child control x and y count from the parent's client area. The z-order, which is also the
// tab order, stays as it is.
void PlaceControl(HWND control, int x, int y, SIZE size) {
  ::SetWindowPos(control, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kalvendo
