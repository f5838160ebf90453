// Times the program's start against its floor, a plain program that makes the same window and
// nothing else (startup_floor.cpp), in turn: from process creation to the first wait for input
// with the window shown. With an empty store, and with 1,000 procedures against the bare reads
// their list is made of. The program timed is built for the benchmark with a registry path of
// its own, and Settings.h here is that program's: the store emptied and filled below is never an
// installation's.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "BareReads.h"
#include "BenchFiles.h"
#include "Settings.h"
#include "Timing.h"
#include "settings/SettingsSection.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr int kRounds = 25;
constexpr int kProcedures = 1000;
constexpr DWORD kPatience = 30000;
// A pause after each ended process, so that no start shares the machine with the tidying up after
// the one before it.
constexpr DWORD kSettle = 300;

BOOL CALLBACK FindShownWindow(HWND window, LPARAM found) {
  if (!::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND ShownWindowOf(DWORD threadId) {
  HWND window = nullptr;
  ::EnumThreadWindows(threadId, FindShownWindow, reinterpret_cast<LPARAM>(&window));
  return window;
}

// Seconds from creating the process to its first wait for input with its window shown; nothing
// when it does not get there. Under Wine WaitForInputIdle may return before the window exists,
// so the window is then waited for, and a message sent to it returns only once the thread reads
// its messages.
std::optional<double> TimeOneStart(const std::wstring& program) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  const auto start = std::chrono::steady_clock::now();
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return std::nullopt;
  }
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  ::WaitForInputIdle(process.hProcess, kPatience);
  HWND window = nullptr;
  while (!(window = ShownWindowOf(process.dwThreadId)) &&
         ::WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
  }
  DWORD_PTR answer = 0;
  const bool waiting =
      window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &answer) != 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ended rather than closed: closing would store the window's placement.
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, kPatience);
  ::Sleep(kSettle);
  if (!waiting) return std::nullopt;
  return seconds;
}

void DeleteKey(const std::wstring& path) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

struct Figures {
  std::vector<double> floor;
  std::vector<double> program;
  std::vector<double> reads;
};

// The floor and the program in turn, `kRounds` times each after one start of each that is not
// counted (the first also loads the benchmark's own window support); which one goes first
// alternates, so that a machine growing slower or faster burdens both alike. The bare reads
// follow each pair when `withReads`.
std::optional<Figures> Measure(const std::wstring& floor, const std::wstring& program,
                               bool withReads) {
  Figures figures;
  for (int round = -1; round < kRounds; ++round) {
    std::optional<double> floorStart;
    std::optional<double> programStart;
    if (round % 2 == 0) {
      floorStart = TimeOneStart(floor);
      programStart = TimeOneStart(program);
    } else {
      programStart = TimeOneStart(program);
      floorStart = TimeOneStart(floor);
    }
    if (!floorStart || !programStart) return std::nullopt;
    int named = 0;
    const double reads =
        withReads ? bench::TimeOnce([&] { named = bench::BareListReads(kRegistryPath); }) : 0.0;
    if (withReads && named != kProcedures) return std::nullopt;
    if (round < 0) continue;
    figures.floor.push_back(*floorStart);
    figures.program.push_back(*programStart);
    figures.reads.push_back(reads);
  }
  return figures;
}

}  // namespace

int main() {
  const std::wstring floor = bench::BesideBenchmark(L"startup_floor.exe");
  const std::wstring program = bench::BesideBenchmark(L"startup_bench_program.exe");

  DeleteKey(kRegistryPath);
  const auto empty = Measure(floor, program, false);
  {
    const SettingsSection section(kRegistryPath);
    const SectionWriter writer = section.OpenForWriting();
    writer.StoreNumber(L"BrojProcedura", kProcedures);
    for (int n = 1; n <= kProcedures; ++n) {
      writer.StoreText(L"Procedura" + std::to_wstring(n), L"Procedura broj " + std::to_wstring(n));
    }
  }
  const auto full = Measure(floor, program, true);
  DeleteKey(kRegistryPath);
  if (!empty || !full) {
    std::fprintf(stderr, "cannot start the program or its floor\n");
    return 1;
  }

  std::printf("start to the first wait for input, window shown (medians of %d, in turn):\n",
              kRounds);
  const double emptyProgram = bench::Median(empty->program);
  const double emptyFloor = bench::Median(empty->floor);
  std::printf("  empty store:      program %.3f s, floor %.3f s, ratio %.2f (goal: at most 1.1)\n",
              emptyProgram, emptyFloor, emptyProgram / emptyFloor);
  const double fullProgram = bench::Median(full->program);
  const double fullFloor = bench::Median(full->floor);
  const double reads = bench::Median(full->reads);
  std::printf("  %d procedures: program %.3f s, floor %.3f s, ratio %.2f\n", kProcedures,
              fullProgram, fullFloor, fullProgram / fullFloor);
  std::printf(
      "  above the floor %.3f s against the bare reads of the list %.3f s, ratio %.2f (goal: at "
      "most 1.1)\n",
      fullProgram - fullFloor, reads, (fullProgram - fullFloor) / reads);
  // What the program does above the floor with an empty store is not the list's: without it,
  // what the list alone adds to the start.
  const double list = (fullProgram - fullFloor) - (emptyProgram - emptyFloor);
  std::printf("  of that the list alone %.3f s (less the empty store's %.3f s), ratio %.2f\n", list,
              emptyProgram - emptyFloor, list / reads);
  return 0;
}
