// The program's memory against its floors': the peak working set and the most private bytes of
// the window after a 2 GiB copy (startup_bench_program.exe, the program as shipped with a registry
// path of the benchmark's own, copying through its window as the operator does; against
// startup_floor.exe, the same window made by a plain program that copies the same file with
// CopyFileW and says so in a message box), and of `/copy` of the same file (against plain_copy.exe,
// which copies it with CopyFileW and flushes it). Each is read from outside, from the process
// while it runs, every few milliseconds; the figures are medians of three runs of each.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "Settings.h"
#include "Timing.h"
#include "settings/SettingsSection.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;
using bench::BesideBenchmark;
using bench::DeleteKey;

constexpr int kRounds = 3;
constexpr DWORD kPatience = 600000;
constexpr DWORD kPoll = 5;
constexpr wchar_t kProcedureName[] = L"Velika baza";
// The registry path unattended_bench_program.exe is built with (bench/CMakeLists.txt).
constexpr wchar_t kUnattendedPath[] = L"Software\\Kalvendo Benchmarks\\Unattended";
constexpr double kMiB = 1024.0 * 1024.0;

void StoreProcedure(const std::wstring& registryPath, const std::wstring& source,
                    const std::wstring& destination) {
  DeleteKey(registryPath);
  const SectionWriter writer = SettingsSection(registryPath).OpenForWriting();
  writer.StoreNumber(L"BrojProcedura", 1);
  writer.StoreText(L"Procedura1", kProcedureName);
  writer.StoreText(L"IzFajl1", source);
  writer.StoreText(L"UFajl1", destination);
  writer.StoreNumber(L"PrepisiAkoPostoji1", 1);
  writer.StoreNumber(L"KreirajDirektorijum1", 0);
}

// The most a process has held: its peak working set, and the most private bytes seen.
struct Memory {
  double peakWorkingSet = 0;
  double privateBytes = 0;
};

void Sample(HANDLE process, Memory& memory) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (::K32GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
    memory.peakWorkingSet =
        std::max(memory.peakWorkingSet, static_cast<double>(counters.PeakWorkingSetSize) / kMiB);
    // The commit charge: private bytes, which Windows gives as PagefileUsage and PrivateUsage
    // alike, and Wine, for another process, as PagefileUsage alone.
    memory.privateBytes =
        std::max(memory.privateBytes, static_cast<double>(counters.PagefileUsage) / kMiB);
  }
}

struct Started {
  UniqueHandle process;
  DWORD id = 0;
};

std::optional<Started> Start(const std::wstring& program, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS, nullptr, nullptr, &startup, &process)) {
    return std::nullopt;
  }
  ::CloseHandle(process.hThread);
  return Started{UniqueHandle(process.hProcess), process.dwProcessId};
}

// A process that copies and ends: sampled until it has ended with 0.
std::optional<Memory> WhileItCopies(const std::wstring& program, const std::wstring& arguments) {
  auto started = Start(program, arguments);
  if (!started) return std::nullopt;
  Memory memory;
  for (ULONGLONG waited = 0; ::WaitForSingleObject(started->process.get(), kPoll) == WAIT_TIMEOUT;
       waited += kPoll) {
    if (waited > kPatience) {
      ::TerminateProcess(started->process.get(), 1);
      return std::nullopt;
    }
    Sample(started->process.get(), memory);
  }
  DWORD code = 1;
  ::GetExitCodeProcess(started->process.get(), &code);
  if (code != 0) return std::nullopt;
  return memory;
}

struct Search {
  DWORD process;
  const wchar_t* caption;  // a prefix of the caption
  HWND found = nullptr;
};

BOOL CALLBACK FindShown(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t caption[128] = {};
  ::GetWindowTextW(window, caption, 128);
  if (owner == search.process && ::IsWindowVisible(window) &&
      std::wstring(caption).starts_with(search.caption)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The process's shown top-level window whose caption begins so, sampling the process meanwhile.
HWND AwaitWindow(const Started& started, const wchar_t* caption, Memory& memory) {
  for (ULONGLONG waited = 0; waited < kPatience; waited += kPoll) {
    Search search{started.id, caption};
    ::EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (::WaitForSingleObject(started.process.get(), kPoll) != WAIT_TIMEOUT) return nullptr;
    Sample(started.process.get(), memory);
  }
  return nullptr;
}

// A window program that copies when told: the window started, the copy started in it, sampled
// until its box says the copy has ended, then closed.
std::optional<Memory> WindowThatCopies(const std::wstring& program, const std::wstring& arguments,
                                       bool pressCopy) {
  auto started = Start(program, arguments);
  if (!started) return std::nullopt;
  Memory memory;
  const HWND window = AwaitWindow(*started, L"Kalvendo [", memory);
  if (!window) return std::nullopt;
  if (pressCopy) {
    // The procedure chosen in the selector's list and Copy pressed, as the operator does.
    const HWND selector = ::FindWindowExW(window, nullptr, L"ComboBox", nullptr);
    ::SendMessageW(selector, CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageW(selector, CB_SETCURSEL, 1, 0);
    ::SendMessageW(selector, CB_SHOWDROPDOWN, FALSE, 0);
    const HWND copy = ::FindWindowExW(window, nullptr, L"KalvendoFlatButton", L"Kopiraj");
    if (!copy || !::IsWindowEnabled(copy)) return std::nullopt;
    ::PostMessageW(copy, BM_CLICK, 0, 0);
  }
  const HWND box = AwaitWindow(*started, L"Information", memory);
  if (!box) return std::nullopt;
  ::Sleep(200);
  Sample(started->process.get(), memory);
  ::PostMessageW(box, WM_CLOSE, 0, 0);
  ::Sleep(200);
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(started->process.get(), kPatience) != WAIT_OBJECT_0) {
    ::TerminateProcess(started->process.get(), 1);
    return std::nullopt;
  }
  return memory;
}

template <typename Run>
std::optional<Memory> Median(Run run, const std::wstring& destination) {
  std::vector<double> peaks;
  std::vector<double> privates;
  for (int round = 0; round < kRounds; ++round) {
    ::DeleteFileW(destination.c_str());
    const auto memory = run();
    if (!memory) return std::nullopt;
    peaks.push_back(memory->peakWorkingSet);
    privates.push_back(memory->privateBytes);
  }
  return Memory{bench::Median(peaks), bench::Median(privates)};
}

void Report(const char* what, const std::optional<Memory>& program,
            const std::optional<Memory>& floor) {
  if (!program || !floor) {
    std::printf("%s: a run failed\n", what);
    return;
  }
  std::printf("%s (medians of %d):\n", what, kRounds);
  std::printf("  peak working set: %.1f MiB against %.1f MiB, %+.1f MiB (goal: at most +4)\n",
              program->peakWorkingSet, floor->peakWorkingSet,
              program->peakWorkingSet - floor->peakWorkingSet);
  std::printf("  private bytes:    %.1f MiB against %.1f MiB, %+.1f MiB (goal: at most +4)\n",
              program->privateBytes, floor->privateBytes,
              program->privateBytes - floor->privateBytes);
}

}  // namespace

int main() {
  const std::wstring folder = bench::BenchFolder(L"memory");
  const std::wstring source = folder + L"izvor.gdb";
  const std::wstring destination = folder + L"kopija.gdb";
  if (!::CreateDirectoryW(folder.c_str(), nullptr) || !bench::WriteSource(source, 2)) {
    std::printf("cannot write the source in %ls\n", folder.c_str());
    return 1;
  }
  StoreProcedure(kRegistryPath, source, destination);
  StoreProcedure(kUnattendedPath, source, destination);

  const std::wstring files = L"\"" + source + L"\" \"" + destination + L"\"";
  Report(
      "the window after a 2 GiB copy",
      Median(
          [&] {
            return WindowThatCopies(BesideBenchmark(L"startup_bench_program.exe"), L"", true);
          },
          destination),
      Median([&] { return WindowThatCopies(BesideBenchmark(L"startup_floor.exe"), files, false); },
             destination));
  Report("/copy of 2 GiB",
         Median(
             [&] {
               return WhileItCopies(BesideBenchmark(L"unattended_bench_program.exe"),
                                    L"/copy \"" + std::wstring(kProcedureName) + L"\"");
             },
             destination),
         Median([&] { return WhileItCopies(BesideBenchmark(L"plain_copy.exe"), files); },
                destination));

  DeleteKey(kRegistryPath);
  DeleteKey(kUnattendedPath);
  ::DeleteFileW(source.c_str());
  ::DeleteFileW(destination.c_str());
  ::RemoveDirectoryW(folder.c_str());
  return 0;
}
