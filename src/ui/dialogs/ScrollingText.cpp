#include "ui/dialogs/ScrollingText.h"

#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr wchar_t kClassName[] = L"KalvendoScrollingText";

}  // namespace

bool ScrollingText::Replace(HWND label) {
  const HWND dialog = ::GetParent(label);
  if (!CreateWindowOf(kClassName, nullptr, 0, text_.c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, RECT{}, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(::GetDlgCtrlID(label))))) {
    return false;
  }
  ::SetWindowPos(window_, label, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(label);
  return true;
}

LRESULT ScrollingText::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      SCROLLINFO range{};
      range.cbSize = sizeof(range);
      range.fMask = SIF_RANGE | SIF_PAGE;
      range.nMax = measured_.cy - 1;
      range.nPage = HIWORD(lParam);
      ::SetScrollInfo(window_, SB_VERT, &range, TRUE);
      return 0;
    }
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      ::SetFocus(window_);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      Scroll(KeyScroll(static_cast<UINT>(wParam)));
      return 0;
    case WM_VSCROLL:
      Scroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

int ScrollingText::KeyScroll(UINT key) {
  switch (key) {
    case VK_UP:
      return SB_LINEUP;
    case VK_DOWN:
      return SB_LINEDOWN;
    case VK_PRIOR:
      return SB_PAGEUP;
    case VK_NEXT:
      return SB_PAGEDOWN;
    case VK_HOME:
      return SB_TOP;
    case VK_END:
      return SB_BOTTOM;
    default:
      return SB_ENDSCROLL;
  }
}

SCROLLINFO ScrollingText::ScrollBar() const {
  SCROLLINFO position{};
  position.cbSize = sizeof(position);
  position.fMask = SIF_ALL;
  ::GetScrollInfo(window_, SB_VERT, &position);
  return position;
}

void ScrollingText::Scroll(int request) {
  const SCROLLINFO now = ScrollBar();
  const int page = static_cast<int>(now.nPage);
  switch (request) {
    case SB_LINEUP:
      return ScrollTo(now.nPos - lineHeight_);
    case SB_LINEDOWN:
      return ScrollTo(now.nPos + lineHeight_);
    case SB_PAGEUP:
      return ScrollTo(now.nPos - page);
    case SB_PAGEDOWN:
      return ScrollTo(now.nPos + page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The nearest whole line.
      return ScrollTo((now.nTrackPos + lineHeight_ / 2) / lineHeight_ * lineHeight_);
    case SB_TOP:
      return ScrollTo(0);
    case SB_BOTTOM:
      return ScrollTo(now.nMax);
    default:
      return;
  }
}

void ScrollingText::ScrollByWheel(int delta) {
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const SCROLLINFO now = ScrollBar();
  const int step = lines == WHEEL_PAGESCROLL ? static_cast<int>(now.nPage)
                                             : static_cast<int>(lines) * lineHeight_;
  ScrollTo(now.nPos - ::MulDiv(delta, step, WHEEL_DELTA));
}

void ScrollingText::ScrollTo(int position) {
  SCROLLINFO target{};
  target.cbSize = sizeof(target);
  target.fMask = SIF_POS;
  target.nPos = position;
  ::SetScrollInfo(window_, SB_VERT, &target, TRUE);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void ScrollingText::Paint() const {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window_, &paint);
  // The colours a static of the dialog is given.
  const auto background = reinterpret_cast<HBRUSH>(
      ::SendMessageW(::GetParent(window_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(window_)));
  ::FillRect(dc, &paint.rcPaint, background);
  RECT view;
  ::GetClientRect(window_, &view);
  {
    const SelectedObject font(dc, font_);
    // One line more below the view: an edit-control layout leaves out a line it cannot show
    // whole.
    RECT lines{0, -ScrollBar().nPos, measured_.cx, view.bottom + lineHeight_};
    ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &lines, format_);
  }
  if (::GetFocus() == window_) ::DrawFocusRect(dc, &view);
  ::EndPaint(window_, &paint);
}

}  // namespace kalvendo
