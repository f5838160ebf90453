#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "ui/controls/Window.h"

namespace kalvendo {

// A path field: a one-line text that cannot be typed, pasted or cut, with a browse button at its
// right end (also pressed by Alt+Down) that opens the system's file-open dialog. A path holding
// a blank is shown in double quotes; the program reads back the bare path. A screen reader
// announces the field by its label's text and the button as "Browse".
class FilenameEdit : private Subclass<FilenameEdit>, private CommandTarget {
 public:
  FilenameEdit() = default;

  // The field gets the command id `id`; it and its browse button are made disabled unless
  // `enabled`.
  void Create(HWND parent, int id, const RECT& bounds, HFONT font, bool enabled);
  // Places the field at `bounds` in `font`, its button over its right end.
  void Fit(const RECT& bounds, HFONT font);
  HWND Handle() const noexcept { return edit_; }

  // The bare path: the shown text when a file of that name exists, otherwise its first word.
  std::wstring Path() const;
  // Shows `path`. A non-empty path whose checked part is empty or holds < > " [ ] or | is
  // refused with the error "Invalid file name - %s" and the field keeps its text.
  void SetPath(const std::wstring& path);

  void Enable(bool enabled);

  // What a screen reader announces the field by: its label's text.
  void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }

  // Puts the field (with its button just above it) after `previous` in the z-order, which is
  // the order of keyboard focus; returns the field.
  HWND PlaceAfter(HWND previous);

  // Raised when the browse dialog closes, with OK or Cancel, before a chosen path is shown.
  void OnAfterDialog(std::function<void()> handler) { afterDialog_ = std::move(handler); }

 private:
  friend class Subclass<FilenameEdit>;
  LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  // The browse button's click.
  void OnCommand(HWND control, int code) override;
  void Browse();
  void ShowText(const std::wstring& text);

  HWND edit_ = nullptr;
  HWND button_ = nullptr;
  // Where the dialog starts when the field's path does not say: its previous use.
  std::wstring dialogFolder_;
  std::wstring dialogName_;
  std::function<void()> afterDialog_;
  std::wstring accessibleName_;
};

}  // namespace kalvendo
