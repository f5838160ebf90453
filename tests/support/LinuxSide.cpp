#include "support/LinuxSide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/Waiting.h"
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
  if (!converted) {
    const auto last = path.find_last_of(L'\\');
    if (!convert || last == std::wstring::npos || last + 1 == path.size()) return {};
    const std::wstring folder = LinuxPath(path.substr(0, last));
    if (folder.empty()) return {};
    return (folder.back() == L'/' ? folder : folder + L"/") + path.substr(last + 1);
  }
  const std::string narrow = converted;
  ::HeapFree(::GetProcessHeap(), 0, converted);
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                        CP_UTF8, 0, narrow.c_str(), static_cast<int>(narrow.size()), nullptr, 0)),
                    L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), static_cast<int>(narrow.size()), wide.data(),
                        static_cast<int>(wide.size()));
  return wide;
}

int RunToEnd(const std::wstring& command) {
  static std::atomic<int> counter{0};
  const DWORD size = ::GetTempPathW(0, nullptr);
  std::wstring marker(size, L'\0');
  marker.resize(::GetTempPathW(size, marker.data()));
  marker += L"kalvendo-run-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L".status";
  const std::wstring linuxMarker = LinuxPath(marker);
  const std::wstring script = command + L"; echo $? > " + Quoted(linuxMarker + L".part") +
                              L" && mv " + Quoted(linuxMarker + L".part") + L" " +
                              Quoted(linuxMarker);
  // The whole line is one argument of the shell: its quotation marks are escaped as Windows
  // splits a command line.
  std::wstring commandLine = L"/bin/sh -c \"";
  for (const wchar_t c : script) {
    if (c == L'"') commandLine += L'\\';
    commandLine += c;
  }
  commandLine += L'"';
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    ADD_FAILURE() << "cannot start " << testing::PrintToString(commandLine);
    return -1;
  }
  // Wine gives back no handles of a Linux program it starts, and the values it leaves in their
  // place may be this process's own handles (standard output, say): only a real process and thread
  // are closed.
  const UniqueHandle process(::GetProcessId(started.hProcess) ? started.hProcess : nullptr);
  const UniqueHandle thread(::GetThreadId(started.hThread) ? started.hThread : nullptr);
  if (!Eventually([&] { return ::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; },
                  std::chrono::minutes(1))) {
    return -1;
  }
  std::string status;
  {
    const UniqueHandle file = OwnFileHandle(::CreateFileW(
        marker.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    char text[16] = {};
    DWORD read = 0;
    if (file && ::ReadFile(file.get(), text, sizeof(text) - 1, &read, nullptr)) status = text;
  }
  ::DeleteFileW(marker.c_str());
  return status.empty() ? -1 : std::atoi(status.c_str());
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace kalvendo::test
