#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace kalvendo {

// What a screen reader is told of one control where the system's own object for it says too
// little: a window of the program's own class is only a "client" to it, a field's name is its
// label's text, and (under Wine) a button of the system's class is not a button either.
struct AccessibleFacts {
  enum class Kind {
    kAsIs,        // the system's role, state and value
    kComboBox,    // the system's state; its value is the selected line
    kPushButton,  // pressed by its default action
    kCheckBox,    // checked or not; its default action changes that
    kStatusBar,
  };
  Kind kind = Kind::kAsIs;
  // The control's name; without one, the control's own text at the moment it is asked for.
  std::wstring name;
  // The key that works as the control's click, written as Windows writes keys ("Ctrl+S").
  std::wstring shortcut;
  // Whether the control takes the keyboard focus while it is usable.
  bool focusable = true;
};

// Answers WM_GETOBJECT for `control`: its client object is the system's standard object with
// `facts` laid over it. Nothing for any other object, which the caller leaves to the default
// handling. The libraries this needs are loaded at the first question.
std::optional<LRESULT> AnswerGetObject(HWND control, WPARAM wParam, LPARAM lParam,
                                       const AccessibleFacts& facts);

}  // namespace kalvendo
