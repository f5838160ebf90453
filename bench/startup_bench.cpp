// Times the program's start, from process creation to the first painted window (the moment
// its message loop first waits for input), with an empty store and with 1,000 procedures. The
// program timed is built for the benchmark with a registry path of its own, and Settings.h here
// is that program's: the store emptied and filled below is never an installation's.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Settings.h"
#include "Timing.h"
#include "catalogue/SettingsSection.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr int kStartRounds = 5;
constexpr int kProcedures = 1000;

std::wstring ProgramPath() {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  // The program is built beside the benchmark.
  path.resize(path.find_last_of(L'\\') + 1);
  return path + L"startup_bench_program.exe";
}

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// Seconds from creating the process to its first wait for input.
double TimeOneStart(const std::wstring& program) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  const auto start = std::chrono::steady_clock::now();
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return -1;
  }
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  ::WaitForInputIdle(process.hProcess, 30000);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::EnumThreadWindows(process.dwThreadId, CloseThreadWindow, 0);
  ::WaitForSingleObject(process.hProcess, 30000);
  return seconds;
}

double MedianStart(const std::wstring& program) {
  std::vector<double> times;
  for (int round = 0; round < kStartRounds; ++round) times.push_back(TimeOneStart(program));
  return bench::Median(times);
}

void DeleteKey(const std::wstring& path) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

}  // namespace

int main() {
  const std::wstring program = ProgramPath();
  DeleteKey(kRegistryPath);
  const double empty = MedianStart(program);
  {
    const SettingsSection section(kRegistryPath);
    const SectionWriter writer = section.OpenForWriting();
    writer.StoreNumber(L"BrojProcedura", kProcedures);
    for (int n = 1; n <= kProcedures; ++n) {
      writer.StoreText(L"Procedura" + std::to_wstring(n), L"Procedura broj " + std::to_wstring(n));
    }
  }
  const double full = MedianStart(program);
  DeleteKey(kRegistryPath);
  if (empty < 0 || full < 0) {
    std::fprintf(stderr, "cannot start the program\n");
    return 1;
  }
  std::printf("start to first painted window, empty store:     %.3f s (median of %d)\n", empty,
              kStartRounds);
  std::printf("start to first painted window, %d procedures: %.3f s (median of %d)\n", kProcedures,
              full, kStartRounds);
  return 0;
}
