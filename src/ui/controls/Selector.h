#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ui/controls/Window.h"

namespace kalvendo {

// The procedure selector: a pick-only drop-down list. Typing a character drops the list down and
// moves to the next line that begins with it. Choosing a line raises the close-up event: when the
// list closes (also without another line chosen), and when the selection changes while the list
// is closed (arrow keys, the mouse wheel), so that the fields always belong to the selected line.
// A change reported with or after a close-up is not raised twice.
class Selector : private Subclass<Selector>, private CommandTarget {
 public:
  Selector() = default;

  // `bounds` is the closed selector; its list opens `listHeight` pixels tall below it. The
  // selector is made disabled unless `enabled`.
  void Create(HWND parent, int id, const RECT& bounds, int listHeight, HFONT font, bool enabled);
  // Places the closed selector at `bounds` in `font`, its list `listHeight` pixels tall.
  void Fit(const RECT& bounds, int listHeight, HFONT font);
  HWND Handle() const noexcept { return combo_; }

  // A fill: Clear turns the list's redrawing off, Select turns it back on, and so does EndFill
  // when an error cuts the fill short.
  void Clear();
  void Append(const std::wstring& line);
  void Select(int position);
  void EndFill();

  // The selected position: 0 for the first line, -1 when nothing is selected.
  int Selected() const;
  std::wstring SelectedText() const;

  // Whether the list is dropped down.
  bool ListOpen() const;

  // What a screen reader announces the selector by: its label's text.
  void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }

  void OnCloseUp(std::function<void()> handler) { closeUp_ = std::move(handler); }
  // The close-up handling shows the line selected now.
  void NoteShown() { shown_ = Selected(); }

 private:
  friend class Subclass<Selector>;
  LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  // CBN_DROPDOWN, CBN_CLOSEUP and CBN_SELCHANGE, which the combo box sends its parent.
  void OnCommand(HWND control, int code) override;
  void FitHeight(int height);
  void SearchFor(wchar_t typed);
  // While the list is open: a pointer that has not moved since it opened picks no line.
  void FollowThePointerOnlyOnceItMoves(bool open);
  static LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);

  HWND combo_ = nullptr;
  // The combo box's own list, which holds its lines.
  HWND list_ = nullptr;
  std::function<void()> closeUp_;
  std::wstring accessibleName_;
  // The position whose line the fields show, and whether the list is open.
  std::optional<int> shown_;
  bool listOpen_ = false;
  bool filling_ = false;
  // Where the pointer rested when the list opened, until it moves.
  std::optional<POINT> restingPointer_;
};

}  // namespace kalvendo
