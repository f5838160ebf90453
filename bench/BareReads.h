#pragma once

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace kalvendo::bench {

// One stored text read with the registry accesses a read needs and nothing of the program's own:
// the section opened by its full name, the value read with one query into a buffer as large as
// the program's first one (a procedure's name fits), the section closed. Empty when anything is
// missing.
inline std::wstring BareRead(const std::wstring& registryPath, const std::wstring& name) {
  const std::wstring sectionPath = registryPath + L"\\MainForm";
  HKEY section = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, sectionPath.c_str(), 0, KEY_READ, &section) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::wstring text(300, L'\0');
  auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(section, name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
    text.resize(std::wcslen(text.c_str()));
  } else {
    text.clear();
  }
  ::RegCloseKey(section);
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
