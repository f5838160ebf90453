#pragma once

#include <windows.h>

#include <exception>

#include "ui/dialogs/DialogTemplate.h"

namespace kalvendo {

// A modal dialog run from an in-memory template. A subclass lays out its controls in OnInit and
// ends the dialog from OnCommand; whatever a handler throws, and whatever escapes one of the
// dialog's own windows, ends the dialog and is thrown again to the caller of Run, so no exception
// unwinds through the window manager.
class ModalDialog {
 public:
  ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

 protected:
  ~ModalDialog() = default;

  // The frame of every dialog of the program: a caption with a close button, no sizing.
  static constexpr DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

  // Shows the dialog with `owner` disabled until it closes. Returns the result given to End, or
  // -1 when the dialog could not be created.
  INT_PTR Run(HWND owner, const DialogTemplate& dialogTemplate);

  HWND Window() const { return window_; }
  HWND Control(int id) const { return ::GetDlgItem(window_, id); }
  void End(INT_PTR result) const { ::EndDialog(window_, result); }

  // Called once the controls exist; gives the focus itself.
  virtual void OnInit() = 0;
  // A button, Enter (the default button's id), or Escape and every way of closing (IDCANCEL).
  virtual void OnCommand(int id) = 0;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam);

  HWND window_ = nullptr;
  std::exception_ptr failure_;
};

}  // namespace kalvendo
