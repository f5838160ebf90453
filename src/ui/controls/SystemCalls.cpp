/*
 * Each function here looks up the system function of its own name through SystemFunctionOf and
 * forwards the call to it. The pointer is kept in a static local, so the lookup runs at the first
 * call only. A null result is kept too, and the function then gives its fixed failure answer every
 * time. The functions share nothing but the library names, so one can be missing while others from
 * the same library work.
 */
#include "ui/controls/SystemCalls.h"

#include <mmsystem.h>
#include <ole2.h>

#include "win/SystemFunction.h"

namespace kalvendo::late {

namespace {

constexpr wchar_t kCommonControls[] = L"comctl32.dll";
constexpr wchar_t kCommonDialogs[] = L"comdlg32.dll";
constexpr wchar_t kMultimedia[] = L"winmm.dll";
constexpr wchar_t kOle[] = L"ole32.dll";
constexpr wchar_t kOleAutomation[] = L"oleaut32.dll";
constexpr wchar_t kAccessibility[] = L"oleacc.dll";
constexpr wchar_t kUser[] = L"user32.dll";
constexpr wchar_t kShellScaling[] = L"shcore.dll";
// MDT_EFFECTIVE_DPI: the scale the user chose for the monitor.
constexpr int kEffectiveDpi = 0;

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes) {
  static auto* const function =
      SystemFunctionOf<decltype(::InitCommonControlsEx)>(kCommonControls, "InitCommonControlsEx");
  // The && yields TRUE or FALSE whatever nonzero value the system's function returned, and skips
  // the call when the pointer is null.
  return function && function(classes);
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
  static auto* const function =
      SystemFunctionOf<decltype(::SetWindowSubclass)>(kCommonControls, "SetWindowSubclass");
  return function && function(window, procedure, id, data);
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
  static auto* const function =
      SystemFunctionOf<decltype(::RemoveWindowSubclass)>(kCommonControls, "RemoveWindowSubclass");
  // Procedure and id together identify the subclass, so both have to be the ones given to
  // SetWindowSubclass.
  return function && function(window, procedure, id);
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static auto* const function =
      SystemFunctionOf<decltype(::DefSubclassProc)>(kCommonControls, "DefSubclassProc");
  // DefWindowProcW does not run the control's own class procedure, so this fallback gives only the
  // behaviour common to all windows.
  return function ? function(window, message, wParam, lParam)
                  : ::DefWindowProcW(window, message, wParam, lParam);
}

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) {
  static auto* const function =
      SystemFunctionOf<decltype(::GetOpenFileNameW)>(kCommonDialogs, "GetOpenFileNameW");
  // FALSE also stands for a dialog the user cancelled, so the result alone does not tell the two
  // apart.
  return function && function(dialog);
}

// Declared here: the system's headers show them only to programs that need Windows 10.
UINT GetDpiForWindow(HWND window) {
  // The signature is written out, so WINAPI has to stay in it: in a 32-bit program a wrong calling
  // convention would unbalance the stack.
  static auto* const function = SystemFunctionOf<UINT WINAPI(HWND)>(kUser, "GetDpiForWindow");
  // 0 is no usable scale: test for it before calculating with the result.
  return function ? function(window) : 0;
}

HRESULT GetDpiForMonitor(HMONITOR monitor, UINT* dpiX, UINT* dpiY) {
  static auto* const function = SystemFunctionOf<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>(
      kShellScaling, "GetDpiForMonitor");
  // Without the function dpiX and dpiY are left unwritten, so check the result before reading
  // them.
  return function ? function(monitor, kEffectiveDpi, dpiX, dpiY) : E_NOTIMPL;
}

BOOL SystemParametersInfoForDpi(UINT action, UINT parameter, void* value, UINT flags, UINT dpi) {
  static auto* const function = SystemFunctionOf<BOOL WINAPI(UINT, UINT, void*, UINT, UINT)>(
      kUser, "SystemParametersInfoForDpi");
  return function && function(action, parameter, value, flags, dpi);
}

HRESULT LoadIconWithScaleDown(HINSTANCE instance, const wchar_t* name, int width, int height,
                              HICON* icon) {
  static auto* const function =
      SystemFunctionOf<decltype(::LoadIconWithScaleDown)>(kCommonControls, "LoadIconWithScaleDown");
  // On success the caller owns the icon and frees it with DestroyIcon; on E_NOTIMPL nothing is
  // written to it.
  return function ? function(instance, name, width, height, icon) : E_NOTIMPL;
}

UINT timeBeginPeriod(UINT milliseconds) {
  static auto* const function =
      SystemFunctionOf<decltype(::timeBeginPeriod)>(kMultimedia, "timeBeginPeriod");
  // Success is 0 here, the reverse of the BOOL functions above. Each successful call needs a
  // timeEndPeriod with the same value.
  return function ? function(milliseconds) : TIMERR_NOCANDO;
}

UINT timeEndPeriod(UINT milliseconds) {
  static auto* const function =
      SystemFunctionOf<decltype(::timeEndPeriod)>(kMultimedia, "timeEndPeriod");
  return function ? function(milliseconds) : TIMERR_NOCANDO;
}

HRESULT CoInitializeEx(void* reserved, DWORD apartment) {
  static auto* const function =
      SystemFunctionOf<decltype(::CoInitializeEx)>(kOle, "CoInitializeEx");
  // S_FALSE counts as success and also needs its CoUninitialize; after a failure none is due.
  return function ? function(reserved, apartment) : E_FAIL;
}

void CoUninitialize() {
  static auto* const function =
      SystemFunctionOf<decltype(::CoUninitialize)>(kOle, "CoUninitialize");
  if (function) function();
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  static auto* const function =
      SystemFunctionOf<decltype(::SysAllocStringLen)>(kOleAutomation, "SysAllocStringLen");
  // The length counts characters without the terminator, which the system adds. The caller owns
  // the string until it passes it on or frees it with SysFreeString.
  return function ? function(text, length) : nullptr;
}

HRESULT CreateStdAccessibleObject(HWND window, LONG object, REFIID interfaceId, void** result) {
  static auto* const function = SystemFunctionOf<decltype(::CreateStdAccessibleObject)>(
      kAccessibility, "CreateStdAccessibleObject");
  return function ? function(window, object, interfaceId, result) : E_FAIL;
}

LRESULT LresultFromObject(REFIID interfaceId, WPARAM wParam, IUnknown* object) {
  static auto* const function =
      SystemFunctionOf<decltype(::LresultFromObject)>(kAccessibility, "LresultFromObject");
  // E_FAIL is negative and stays so when widened to a 64-bit LRESULT, so it can be told from a
  // successful answer.
  return function ? function(interfaceId, wParam, object) : E_FAIL;
}

}  // namespace kalvendo::late
