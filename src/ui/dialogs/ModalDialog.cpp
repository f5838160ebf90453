#include "ui/dialogs/ModalDialog.h"

#include "ui/controls/Window.h"

namespace kalvendo {

INT_PTR ModalDialog::Run(HWND owner, const DialogTemplate& dialogTemplate) {
  failure_ = nullptr;
  const INT_PTR result =
      ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialogTemplate.Get(), owner,
                                &ModalDialog::Procedure, reinterpret_cast<LPARAM>(this));
  window_ = nullptr;
  if (failure_) std::rethrow_exception(failure_);
  return result;
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<ModalDialog*>(lParam)->window_ = window;
  }
  auto* dialog = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (!dialog) return FALSE;
  if (message == kEscapedErrorMessage) {
    // An error that escaped one of the dialog's own windows ends it as a handler's error does.
    dialog->failure_ = *reinterpret_cast<const std::exception_ptr*>(lParam);
    ::EndDialog(window, -1);
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  try {
    return dialog->Handle(message, wParam);
  } catch (...) {
    dialog->failure_ = std::current_exception();
    ::EndDialog(window, -1);
    return TRUE;
  }
}

INT_PTR ModalDialog::Handle(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit();
      return FALSE;  // OnInit has placed the focus
    case WM_COMMAND:
      // Only clicks: the entry's notifications arrive here too.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      OnCommand(LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace kalvendo
