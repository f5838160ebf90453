#include "ui/controls/Selector.h"

#include <commctrl.h>

#include "ui/controls/Accessible.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

void Selector::Create(HWND parent, int id, const RECT& bounds, int listHeight, HFONT font,
                      bool enabled) {
  // The height given to a drop-down list is that of the list when open.
  combo_ =
      CreateChildWindow(parent, WC_COMBOBOXW, nullptr,
                        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | StateStyle(enabled),
                        {bounds.left, bounds.top, bounds.right, bounds.top + listHeight}, id, font);
  FitHeight(bounds.bottom - bounds.top);
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (::GetComboBoxInfo(combo_, &parts)) list_ = parts.hwndList;
  Attach(combo_);
  ReceiveCommandsOf(combo_);
}

void Selector::Fit(const RECT& bounds, int listHeight, HFONT font) {
  FitChild(combo_, {bounds.left, bounds.top, bounds.right, bounds.top + listHeight}, font);
  FitHeight(bounds.bottom - bounds.top);
}

// The closed selector's height follows the height of its field, and the frame around the field
// differs between systems: the field is set, the whole measured, and the field set once more.
void Selector::FitHeight(int height) {
  int field = height - 6;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ::SendMessageW(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT frame;
    ::GetWindowRect(combo_, &frame);
    const int difference = height - (frame.bottom - frame.top);
    if (difference == 0) return;
    field += difference;
  }
}

LRESULT Selector::HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam >= L' ') {
    SearchFor(static_cast<wchar_t>(wParam));
    return 0;
  }
  if (message == WM_GETOBJECT) {
    if (const auto answer =
            AnswerGetObject(control, wParam, lParam,
                            {AccessibleFacts::Kind::kComboBox, accessibleName_, L"", true})) {
      return *answer;
    }
  }
  return late::DefSubclassProc(control, message, wParam, lParam);
}

// The list stays open while the user types, so choosing ends with a close-up. (Wine's own search
// closes the list on a typed selection.)
void Selector::SearchFor(wchar_t typed) {
  if (!::SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0)) {
    ::SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  }
  const wchar_t prefix[] = {typed, L'\0'};
  const auto current = ::SendMessageW(combo_, CB_GETCURSEL, 0, 0);
  const auto found = ::SendMessageW(combo_, CB_FINDSTRING, static_cast<WPARAM>(current),
                                    reinterpret_cast<LPARAM>(prefix));
  if (found != CB_ERR) ::SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// An open list picks the line under the pointer as the pointer moves. Wine also tells a list that
// opens under a pointer at rest that the pointer moved there, and the line under it would replace
// the one the typed letter chose, which Enter would then take: the list follows the pointer only
// once it has really moved. The list is subclassed only while it is open; its lines are filled
// while it is closed, straight and fast.
void Selector::FollowThePointerOnlyOnceItMoves(bool open) {
  if (!list_) return;
  if (open) {
    POINT pointer{};
    restingPointer_.reset();
    if (::GetCursorPos(&pointer)) restingPointer_ = pointer;
    late::SetWindowSubclass(list_, ListProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  } else {
    late::RemoveWindowSubclass(list_, ListProcedure, 0);
    restingPointer_.reset();
  }
}

LRESULT CALLBACK Selector::ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Selector*>(data);
  if (message == WM_MOUSEMOVE && self->restingPointer_) {
    POINT pointer{};
    if (::GetCursorPos(&pointer) && pointer.x == self->restingPointer_->x &&
        pointer.y == self->restingPointer_->y) {
      return 0;
    }
    self->restingPointer_.reset();
  }
  return late::DefSubclassProc(list, message, wParam, lParam);
}

void Selector::OnCommand(HWND, int code) {
  switch (code) {
    case CBN_DROPDOWN:
      listOpen_ = true;
      FollowThePointerOnlyOnceItMoves(true);
      break;
    case CBN_CLOSEUP:
      listOpen_ = false;
      FollowThePointerOnlyOnceItMoves(false);
      if (closeUp_) closeUp_();
      break;
    case CBN_SELCHANGE:
      // Arrow keys and the wheel change the selection of the closed list without a close-up.
      if (!listOpen_ && shown_ != Selected() && closeUp_) closeUp_();
      break;
    default:
      break;
  }
}

void Selector::Clear() {
  // Under Wine a list that redraws takes a tenth longer to fill.
  ::SendMessageW(combo_, WM_SETREDRAW, FALSE, 0);
  filling_ = true;
  ::SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
}

void Selector::Append(const std::wstring& line) {
  // Straight into the list, which is all the combo box does with a line: under Wine every message
  // through the selector's subclass costs two round trips to the Wine server (the subclass keeps
  // its state in a window property), which made a fill of 1,000 lines take 90 ms instead of 1 ms.
  const auto text = reinterpret_cast<LPARAM>(line.c_str());
  if (list_) {
    ::SendMessageW(list_, LB_ADDSTRING, 0, text);
  } else {
    ::SendMessageW(combo_, CB_ADDSTRING, 0, text);
  }
}

void Selector::Select(int position) {
  ::SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  EndFill();
}

void Selector::EndFill() {
  if (!filling_) return;
  filling_ = false;
  ::SendMessageW(combo_, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(combo_, nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool Selector::ListOpen() const { return ::SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

int Selector::Selected() const {
  return static_cast<int>(::SendMessageW(combo_, CB_GETCURSEL, 0, 0));
}

std::wstring Selector::SelectedText() const {
  const int position = Selected();
  if (position < 0) return {};
  const auto length = ::SendMessageW(combo_, CB_GETLBTEXTLEN, position, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied =
      ::SendMessageW(combo_, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace kalvendo
