#pragma once

#include <windows.h>

#include <functional>

#include "ui/controls/Window.h"

namespace kalvendo {

// A check box whose click event is raised when the user changes its state and when code sets it
// to a state it does not have; setting the state it already has raises nothing. A screen reader
// is told it is a check box, by its text, checked or not.
class CheckBox : private Subclass<CheckBox>, private CommandTarget {
 public:
  CheckBox() = default;

  // Made disabled unless `enabled`. Grows to the right where its text needs more room.
  // Placed at `bounds` in `font`, widened to show its whole text.
  void Fit(const RECT& bounds, HFONT font);
  void Create(HWND parent, int id, const RECT& bounds, const wchar_t* text, HFONT font,
              bool enabled, bool checked);
  HWND Handle() const noexcept { return box_; }

  bool Checked() const;
  void SetChecked(bool checked);
  void Enable(bool enabled);

  void OnClick(std::function<void()> handler) { click_ = std::move(handler); }

 private:
  friend class Subclass<CheckBox>;
  LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(HWND control, int code) override;

  HWND box_ = nullptr;
  std::function<void()> click_;
};

}  // namespace kalvendo
