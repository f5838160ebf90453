#include "support/LinuxSide.h"

#include <gtest/gtest.h>

#include <thread>

#include "win/Handles.h"

namespace kalvendo::test {

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Wine's kernel32 tells the Linux path of a Windows path; the text comes from the process heap.
std::wstring LinuxPath(const std::wstring& path) {
  using Converter = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* converted = convert ? convert(path.c_str()) : nullptr;
  if (!converted) return {};
  const std::string narrow = converted;
  ::HeapFree(::GetProcessHeap(), 0, converted);
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                        CP_UTF8, 0, narrow.c_str(), static_cast<int>(narrow.size()), nullptr, 0)),
                    L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), static_cast<int>(narrow.size()), wide.data(),
                        static_cast<int>(wide.size()));
  return wide;
}

void RunToEnd(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &started))
      << "cannot start " << testing::PrintToString(commandLine);
  const UniqueHandle process(started.hProcess);
  const UniqueHandle thread(started.hThread);
  ::WaitForSingleObject(process.get(), INFINITE);
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace kalvendo::test
