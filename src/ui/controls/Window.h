#pragma once

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "ui/controls/SystemCalls.h"

namespace kalvendo {

// Sent to a top-level window with an error that escaped a message of one of its windows; lParam
// points to the std::exception_ptr. A window that takes the error answers TRUE.
inline constexpr UINT kEscapedErrorMessage = WM_APP + 1;

// The application's error box: shows the text of an error (ErrorText) over `owner`.
using ApplicationErrorBox = void (*)(HWND owner, const std::wstring& text);

// Sets, once at start, the box in which an error is shown that no window took. Until then such an
// error is not shown.
void SetApplicationErrorBox(ApplicationErrorBox box) noexcept;

// Hands an error that escaped a message of `window` to its top-level window, then to that
// window's owner, which shows it or passes it on. Where neither takes it, it goes to the
// application's error box.
void HandOnEscapedError(HWND window, const std::exception_ptr& error) noexcept;

// An object that handles the notifications its controls send their parent in WM_COMMAND (a click,
// a list's close-up): the parent, a window of the program (Window<> below), hands each one to the
// object of the control that sent it, so that no parent needs a switch over its controls. Only
// the user-interface thread makes, notifies and destroys these objects.
class CommandTarget {
 public:
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;

  // Hands a notification of `control` to its object; false when the control has none.
  static bool Deliver(HWND control, int code);

 protected:
  CommandTarget() = default;
  // Stops receiving notifications.
  ~CommandTarget();

  // From now on the notifications of `control`, a window this object made, come to OnCommand.
  void ReceiveCommandsOf(HWND control);

 private:
  virtual void OnCommand(HWND control, int code) = 0;
};

// Registers one of the program's window classes; a class registered before is left as it is.
// False when the class can be neither found nor registered. The class keeps its icons for as long
// as it is registered: shared ones (LR_SHARED), never destroyed.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background = nullptr, HICON icon = nullptr,
                         HICON smallIcon = nullptr);

// The base of every window class of the program. The object comes with WM_NCCREATE as the
// creation parameter and is forgotten at WM_NCDESTROY, so that no later message reaches it. A
// notification of a control goes to the control's CommandTarget, where it has one. Every other
// message goes to Derived's
//   LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
// and whatever escapes it, of any type, goes to Derived's OnEscapedError: by default to the
// top-level window. Nothing crosses the system's code uncaught.
template <typename Derived>
class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND Handle() const noexcept { return window_; }

 protected:
  Window() = default;
  ~Window() = default;

  // Creates this object's window of the class `className`, registered with the first window;
  // in the parent's module unless `instance` says another.
  HWND CreateWindowOf(const wchar_t* className, HBRUSH background, DWORD exStyle,
                      const wchar_t* text, DWORD style, const RECT& bounds, HWND parent, HMENU menu,
                      HINSTANCE instance = nullptr, HICON icon = nullptr,
                      HICON smallIcon = nullptr) {
    if (!instance) {
      instance = parent ? reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE))
                        : ::GetModuleHandleW(nullptr);
    }
    if (!RegisterWindowClass(instance, className, &Procedure, background, icon, smallIcon)) {
      return nullptr;
    }
    return ::CreateWindowExW(exStyle, className, text, style, bounds.left, bounds.top,
                             bounds.right - bounds.left, bounds.bottom - bounds.top, parent, menu,
                             instance, static_cast<Derived*>(this));
  }

  void OnEscapedError(const std::exception_ptr& error) noexcept {
    HandOnEscapedError(window_, error);
  }

  HWND window_ = nullptr;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* created =
          static_cast<Derived*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
      created->window_ = window;
    }
    auto* self = reinterpret_cast<Derived*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window_ = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    try {
      if (message == WM_COMMAND && lParam &&
          CommandTarget::Deliver(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) {
        return 0;
      }
      return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
      self->OnEscapedError(std::current_exception());
      // A window whose creation failed is not made.
      return message == WM_CREATE ? -1 : 0;
    }
  }
};

// Behaviour of the program's own added to a system control. Every message of the control goes to
// Derived's
//   LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// which passes on what it leaves alone with DefSubclassProc; whatever escapes it goes to the
// control's top-level window. The subclass goes with the control.
template <typename Derived>
class Subclass {
 public:
  Subclass(const Subclass&) = delete;
  Subclass& operator=(const Subclass&) = delete;

 protected:
  Subclass() = default;
  ~Subclass() = default;

  void Attach(HWND control) {
    late::SetWindowSubclass(control, &Procedure, 0,
                            reinterpret_cast<DWORD_PTR>(static_cast<Derived*>(this)));
  }

 private:
  static LRESULT CALLBACK Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self) {
    if (message == WM_NCDESTROY) {
      late::RemoveWindowSubclass(control, &Procedure, id);
      return late::DefSubclassProc(control, message, wParam, lParam);
    }
    try {
      return reinterpret_cast<Derived*>(self)->HandleSubclassMessage(control, message, wParam,
                                                                     lParam);
    } catch (...) {
      HandOnEscapedError(control, std::current_exception());
      return 0;
    }
  }
};

}  // namespace kalvendo
