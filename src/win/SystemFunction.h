#pragma once

#include <windows.h>

namespace kalvendo {

// A function of a system library that only some actions need (the window's controls, the browse
// dialog, a password check), loaded at its first use rather than when the program starts: every
// library loaded at start lengthens every start, a copy started by the Task Scheduler's included.
// The library comes from the system folder alone, or from where the program's manifest sends it
// (common controls 6), never from the program's folder or the current one. Nothing when the
// library or the function is missing.
//
// The program writes the address it finds into memory of its own, not into the import table that
// the linker may make read-only (as Debian 13's binutils do), where the delay-load helper of the
// mingw-w64 runtime would write it.
FARPROC SystemFunction(const wchar_t* library, const char* name);

// The same, typed as its declaration in the system's headers (for example
// `decltype(::GetOpenFileNameW)`).
template <typename Declared>
Declared* SystemFunctionOf(const wchar_t* library, const char* name) {
  return reinterpret_cast<Declared*>(reinterpret_cast<void*>(SystemFunction(library, name)));
}

}  // namespace kalvendo
