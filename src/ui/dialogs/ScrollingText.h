#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/Window.h"

namespace kalvendo {

// A message text taller than the screen leaves room for: drawn as the box's static draws it, in a
// view of whole lines with a vertical scroll bar. Tab or a click gives it the focus; the arrow and
// page keys, Home, End and the wheel scroll it, while Enter and Escape still press the buttons.
class ScrollingText : public Window<ScrollingText> {
 public:
  // `measured` is the size the text takes when wrapped with the DrawText `format` the static
  // would use; the view draws it at that width.
  ScrollingText(const std::wstring& text, UINT format, SIZE measured, int lineHeight)
      : text_(text), format_(format), measured_(measured), lineHeight_(lineHeight) {}

  // Takes the place of a dialog's `label`: its id and its place in the tab order. False, with the
  // label kept, when the view cannot be made.
  bool Replace(HWND label);

 private:
  friend class Window<ScrollingText>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static int KeyScroll(UINT key);
  SCROLLINFO ScrollBar() const;
  // A scroll bar request: SB_LINEUP and the others.
  void Scroll(int request);
  void ScrollByWheel(int delta);
  // The scroll bar keeps the position within the text.
  void ScrollTo(int position);
  void Paint() const;

  const std::wstring& text_;
  const UINT format_;
  const SIZE measured_;
  const int lineHeight_;
  HFONT font_ = nullptr;
};

}  // namespace kalvendo
