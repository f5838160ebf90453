#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/Handles.h"

namespace kalvendo::bench {

// A file in the benchmark program's own folder, such as a program it starts.
inline std::wstring BesideBenchmark(const wchar_t* name) {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path.resize(path.find_last_of(L'\\') + 1);
  return path + name;
}

// Removes a benchmark's key below HKEY_CURRENT_USER with everything under it.
inline void DeleteKey(const std::wstring& path) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

// A folder of this run's own in the temporary folder, named for the benchmark; not yet made.
inline std::wstring BenchFolder(const std::wstring& benchmark) {
  const DWORD size = ::GetTempPathW(0, nullptr);
  std::wstring root(size, L'\0');
  root.resize(::GetTempPathW(size, root.data()));
  return root + L"kalvendo-" + benchmark + L"-bench-" + std::to_wstring(::GetCurrentProcessId()) +
         L"\\";
}

// Writes a source of `gibibytes` GiB of data that nothing can shorten or skip, flushed to the disk.
inline bool WriteSource(const std::wstring& path, int gibibytes = 1) {
  constexpr DWORD kChunk = 8 << 20;
  const int chunks = 128 * gibibytes;
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  std::vector<unsigned char> chunk(kChunk);
  unsigned state = 2463534242u;
  for (auto& byte : chunk) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<unsigned char>(state);
  }
  for (int n = 0; n < chunks; ++n) {
    chunk[0] = static_cast<unsigned char>(n);
    DWORD written = 0;
    if (!::WriteFile(file.get(), chunk.data(), kChunk, &written, nullptr) || written != kChunk) {
      return false;
    }
  }
  return ::FlushFileBuffers(file.get());
}

// The size of the file at `path`; 0 when it cannot be read.
inline ULONGLONG SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace kalvendo::bench
