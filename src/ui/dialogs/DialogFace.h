#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>

#include "win/Handles.h"

namespace kalvendo {

// The face the program's dialogs share: the system's message font, with lengths scaled to the
// pixels per inch of the screen the dialog is on and texts measured as the dialog will draw them.
// A dialog makes its face when it is shown, so it follows the system's settings of that moment,
// and keeps it while it is open: its controls draw with the face's font.
class DialogFace {
 public:
  explicit DialogFace(HWND dialog);

  // A length given in pixels at 96 pixels per inch, in this screen's pixels.
  int Scale(int length96) const { return ::MulDiv(length96, dpi_, 96); }
  // One of the system's measures (SM_CXICON, ...) on this screen.
  int Metric(int index) const;
  int LineHeight() const { return lineHeight_; }

  // The size `text` takes when drawn with DrawTextW and `format` (DT_CALCRECT is added); with
  // DT_WORDBREAK the lines are broken to fit `width`.
  SIZE Measure(std::wstring_view text, UINT format, int width = 0) const;
  // The size of push buttons wide enough for the widest of `texts`, all alike.
  SIZE ButtonSize(std::initializer_list<std::wstring_view> texts) const;
  // The client width a dialog needs to show `caption` whole beside its close button.
  int CaptionWidth(std::wstring_view caption) const;

  // Gives the dialog's controls the message font.
  void ApplyTo(HWND dialog) const;

 private:
  SIZE MeasureWith(HFONT font, std::wstring_view text, UINT format, int width) const;

  int dpi_;
  int screenDpi_;
  UniqueFont messageFont_;
  UniqueFont captionFont_;
  int lineHeight_;
};

// The monitor the dialog shows on: the screen it is centred on. A dialog starts out at its owner,
// so this is the owner's monitor, or the primary one when there is no owner.
RECT ScreenOf(HWND dialog);

// The largest client area the dialog can have with its frame still inside its screen's work
// area (the screen without the task bar).
SIZE LargestClient(HWND dialog);

// Gives the dialog a client area of `client` and centres it on its screen, moved as little as
// needed to lie inside the work area.
void PlaceCentred(HWND dialog, SIZE client);

// Moves a control of a dialog to (x, y) with the given size, in client pixels.
void PlaceControl(HWND control, int x, int y, SIZE size);

}  // namespace kalvendo
