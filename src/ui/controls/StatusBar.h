#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/Window.h"

namespace kalvendo {

// A status bar along the bottom edge of its window that shows one text, at the height it was made
// with (the system's bar would size itself to its font). The text is the bar's
// window text too, which is what another program (a screen reader) reads: a simple-mode bar
// would otherwise answer with the text of a part it does not show.
class StatusBar : private Subclass<StatusBar> {
 public:
  StatusBar() = default;

  // Made disabled unless `enabled`.
  void Create(HWND parent, int id, const RECT& bounds, HFONT font, bool enabled);
  // Takes the height of `bounds` and `font`, and stands at `bounds` until the window is sized.
  void Fit(const RECT& bounds, HFONT font);
  HWND Handle() const noexcept { return bar_; }

  // Stands along the bottom edge of the window's client area, `client`, at its full width.
  void FollowEdges(const RECT& client);

  const std::wstring& Text() const noexcept { return text_; }
  void SetText(const std::wstring& text);

 private:
  friend class Subclass<StatusBar>;
  LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

  HWND bar_ = nullptr;
  int height_ = 0;
  std::wstring text_;
};

}  // namespace kalvendo
