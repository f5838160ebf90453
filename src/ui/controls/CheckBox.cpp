/*
 * Wraps a system check box that keeps the checked state itself, so reading it asks the control. A
 * user's click arrives through OnCommand after the system has already switched the box, while
 * SetChecked switches it and calls the same handler directly. Create must run first, because the
 * other methods work on the window it makes.
 */
#include "ui/controls/CheckBox.h"

#include <commctrl.h>

#include "ui/controls/Accessible.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/Layout.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

void CheckBox::Create(HWND parent, int id, const RECT& bounds, const wchar_t* text, HFONT font,
                      bool enabled, bool checked) {
  box_ = CreateChildWindow(parent, WC_BUTTONW, text,
                           WS_TABSTOP | BS_AUTOCHECKBOX | StateStyle(enabled), bounds, id, font);
  ::SendMessageW(box_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // Measured after creation, since the width depends on the text and font the control now has.
  WidenToFitText(box_, CheckBoxWidth(box_));
  Attach(box_);
  ReceiveCommandsOf(box_);
}

void CheckBox::Fit(const RECT& bounds, HFONT font) {
  FitChild(box_, bounds, font);
  // FitChild sets the width back to that of the bounds, so the widening has to be done again after
  // it.
  WidenToFitText(box_, CheckBoxWidth(box_));
}

LRESULT CheckBox::HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT) {
    if (const auto answer = AnswerGetObject(control, wParam, lParam,
                                            {AccessibleFacts::Kind::kCheckBox, L"", L"", true})) {
      return *answer;
    }
  }
  return late::DefSubclassProc(control, message, wParam, lParam);
}

bool CheckBox::Checked() const { return ::SendMessageW(box_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
  // This also ends the recursion when the handler sets the state that was just set.
  if (Checked() == checked) return;
  // Unlike a click, setting the state sends no notification: the event is raised here.
  ::SendMessageW(box_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (click_) click_();
}

void CheckBox::Enable(bool enabled) { ::EnableWindow(box_, enabled); }

void CheckBox::OnCommand(HWND, int code) {
  if (code == BN_CLICKED && click_) click_();
}

}  // namespace kalvendo
