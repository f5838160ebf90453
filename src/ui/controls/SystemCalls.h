#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>

// The system functions the window's controls call that live in libraries the program loads at
// their first use (win/SystemFunction.h): common controls, the browse dialog, the timer's
// resolution and what a screen reader asks. Each acts as the system's function of that name; where
// its library or the function is missing it answers as the function answers a failure.
namespace kalvendo::late {

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes);
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog);
// A system icon drawn for this size (common controls 6, Windows Vista and later).
HRESULT LoadIconWithScaleDown(HINSTANCE instance, const wchar_t* name, int width, int height,
                              HICON* icon);

UINT timeBeginPeriod(UINT milliseconds);
UINT timeEndPeriod(UINT milliseconds);

// Per-monitor scaling, from Windows 8.1 (GetDpiForMonitor) and Windows 10 1607 (the others) on:
// 0, E_NOTIMPL and FALSE on an older system.
UINT GetDpiForWindow(HWND window);
HRESULT GetDpiForMonitor(HMONITOR monitor, UINT* dpiX, UINT* dpiY);
BOOL SystemParametersInfoForDpi(UINT action, UINT parameter, void* value, UINT flags, UINT dpi);

HRESULT CoInitializeEx(void* reserved, DWORD apartment);
void CoUninitialize();
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
HRESULT CreateStdAccessibleObject(HWND window, LONG object, REFIID interfaceId, void** result);
LRESULT LresultFromObject(REFIID interfaceId, WPARAM wParam, IUnknown* object);

}  // namespace kalvendo::late
