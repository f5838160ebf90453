#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace kalvendo {

// Move-only owners for the handles the program opens. Each closes its handle exactly once.
template <typename Handle, auto Close>
struct HandleCloser {
  void operator()(Handle handle) const noexcept { Close(handle); }
};

template <typename Handle, auto Close>
using UniqueHandleOf = std::unique_ptr<std::remove_pointer_t<Handle>, HandleCloser<Handle, Close>>;

using UniqueKey = UniqueHandleOf<HKEY, ::RegCloseKey>;
using UniqueHandle = UniqueHandleOf<HANDLE, ::CloseHandle>;
using UniqueFont = UniqueHandleOf<HFONT, ::DeleteObject>;
using UniqueIcon = UniqueHandleOf<HICON, ::DestroyIcon>;
using UniqueBitmap = UniqueHandleOf<HBITMAP, ::DeleteObject>;
using UniqueDc = UniqueHandleOf<HDC, ::DeleteDC>;
using UniqueFind = UniqueHandleOf<HANDLE, ::FindClose>;

// File functions report failure as INVALID_HANDLE_VALUE; the owner keeps only real handles.
inline UniqueHandle OwnFileHandle(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

inline UniqueFind OwnFindHandle(HANDLE handle) {
  return UniqueFind(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A device context borrowed from a window with GetDC, given back on scope exit.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects a GDI object into a device context and puts the previous one back on scope exit.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, previous_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace kalvendo
