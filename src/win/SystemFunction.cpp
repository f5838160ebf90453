#include "win/SystemFunction.h"

#include <string>

namespace kalvendo {

namespace {

std::wstring SystemFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);
  }
}

// Whether the process's activation context (its manifest) sends the library somewhere, as the
// manifest sends common controls to their version 6. The loader then takes it from there, before
// any folder is searched, and a search of the system folder alone would bypass that.
bool RedirectedByTheManifest(const wchar_t* library) {
  ACTCTX_SECTION_KEYED_DATA found{};
  found.cbSize = sizeof(found);
  return ::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, library,
                                    &found) != FALSE;
}

}  // namespace

FARPROC SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = RedirectedByTheManifest(library)
                       ? ::LoadLibraryW(library)
                       : ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    // Windows 7 without its update KB2533623 takes no search flags: the library by its full path.
    module = ::LoadLibraryW((SystemFolder() + L"\\" + library).c_str());
  }
  return module ? ::GetProcAddress(module, name) : nullptr;
}

}  // namespace kalvendo
