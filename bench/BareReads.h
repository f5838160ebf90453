#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kalvendo::bench {

// One stored text read the plain way, with nothing of the program's own: the store opened as
// every read opens it (the registry path with full access, created when missing, then the
// section read-only), the value's size asked for, the value read, both keys closed. Empty when
// anything is missing.
inline std::wstring BareRead(const std::wstring& registryPath, const std::wstring& name) {
  std::wstring text;
  HKEY path = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, registryPath.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &path,
                        nullptr) != ERROR_SUCCESS) {
    return text;
  }
  HKEY section = nullptr;
  if (::RegOpenKeyExW(path, L"MainForm", 0, KEY_READ, &section) == ERROR_SUCCESS) {
    DWORD size = 0;
    if (::RegQueryValueExW(section, name.c_str(), nullptr, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
      std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
      if (::RegQueryValueExW(section, name.c_str(), nullptr, nullptr,
                             reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
        text = data.data();
      }
    }
    ::RegCloseKey(section);
  }
  ::RegCloseKey(path);
  return text;
}

// The reads a list of procedures is made of: the count and every name it covers. Returns how
// many names were not empty, so that the reads cannot be left out.
inline int BareListReads(const std::wstring& registryPath) {
  const int count = _wtoi(BareRead(registryPath, L"BrojProcedura").c_str());
  int named = 0;
  for (int n = 1; n <= count; ++n) {
    if (!BareRead(registryPath, L"Procedura" + std::to_wstring(n)).empty()) ++named;
  }
  return named;
}

}  // namespace kalvendo::bench
