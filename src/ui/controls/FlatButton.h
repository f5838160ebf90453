#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "pictures/Pictures.h"
#include "ui/controls/Accessible.h"
#include "ui/controls/Window.h"
#include "win/Handles.h"

namespace kalvendo {

// A flat button showing a picture (and optionally a caption to its right), in the manner of a
// classic toolbar: no frame until the pointer is over it, sunken while pressed. It never takes
// the keyboard focus. A click sends WM_COMMAND with BN_CLICKED to the parent, as a push button
// does, and the parent's window base hands it back to the button, which raises its click event;
// a disabled button takes no clicks. A screen reader is told it is a push button, by its name.
class FlatButton : public Window<FlatButton>, private CommandTarget {
 public:
  struct Look {
    ButtonPicture picture;
    std::wstring caption;
  };

  FlatButton() = default;

  // `pictureSize` is the picture's side in pixels at the screen's scale. The button is made
  // disabled unless `enabled`.
  void Create(HWND parent, int id, const RECT& bounds, const Look& look, int pictureSize,
              HFONT font, bool enabled);
  // Places the button at `bounds` with its pictures drawn anew at `pictureSize` and its caption in
  // `font`: the window moved to a screen of another scale.
  void Fit(const RECT& bounds, int pictureSize, HFONT font);

  void Enable(bool enabled) { ::EnableWindow(window_, enabled); }

  // What a screen reader announces: the button's name, and the key that works as its click
  // ("Ctrl+S"; none when empty).
  void SetAccessibleName(std::wstring name, std::wstring shortcut);

  void OnClick(std::function<void()> handler) { click_ = std::move(handler); }
  // What a click of the mouse does: while the button is enabled, notifies the parent, which
  // raises the click event; nothing while it is disabled.
  void Click() const;

 private:
  friend class Window<FlatButton>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(HWND control, int code) override;
  void Paint(HDC dc) const;

  std::function<void()> click_;
  AccessibleFacts accessible_{AccessibleFacts::Kind::kPushButton, L"", L"", false};
  Look look_;
  std::wstring caption_;
  HFONT font_ = nullptr;
  int pictureSize_ = 0;
  UniqueBitmap picture_;
  UniqueBitmap disabledPicture_;  // the picture in the look of a disabled command
  bool hot_ = false;
  bool pressed_ = false;
};

}  // namespace kalvendo
