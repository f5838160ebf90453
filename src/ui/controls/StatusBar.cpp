#include "ui/controls/StatusBar.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/controls/Accessible.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

void StatusBar::Create(HWND parent, int id, const RECT& bounds, HFONT font, bool enabled) {
  // Placed by the window, not by itself: the system's bar takes the height its font asks.
  bar_ = CreateChildWindow(parent, STATUSCLASSNAMEW, L"",
                           SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | StateStyle(enabled),
                           bounds, id, font);
  height_ = bounds.bottom - bounds.top;
  ::SendMessageW(bar_, SB_SIMPLE, TRUE, 0);
  Attach(bar_);
}

void StatusBar::Fit(const RECT& bounds, HFONT font) {
  height_ = bounds.bottom - bounds.top;
  FitChild(bar_, bounds, font);
}

void StatusBar::FollowEdges(const RECT& client) {
  ::MoveWindow(bar_, client.left, client.bottom - height_, client.right - client.left, height_,
               TRUE);
  // The bar keeps what it drew where it was before, its size grip at the old right edge among it:
  // all of it is drawn again.
  ::InvalidateRect(bar_, nullptr, TRUE);
}

void StatusBar::SetText(const std::wstring& text) {
  text_ = text;
  ::SendMessageW(bar_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text_.c_str()));
  // A screen reader that shows the bar reads it again.
  ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, bar_, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT StatusBar::HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      const std::size_t copied = std::min<std::size_t>(text_.size(), wParam - 1);
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      text_.copy(buffer, copied);
      buffer[copied] = L'\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_GETOBJECT:
      if (const auto answer = AnswerGetObject(
              control, wParam, lParam, {AccessibleFacts::Kind::kStatusBar, L"", L"", false})) {
        return *answer;
      }
      break;
    default:
      break;
  }
  return late::DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace kalvendo
