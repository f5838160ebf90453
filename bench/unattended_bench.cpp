// Times the unattended copy of a 1 GiB file as a whole process, from its creation to its exit
// (`unattended_bench_program.exe /copy <name>`: the program as shipped, built with a registry
// path of the benchmark's own), against its floor, plain_copy.exe, a window program that only
// copies the same file to the same destination with CopyFileW and flushes it. The two are started
// in turn, which one goes first alternating; into a new file (the destination deleted before each
// copy, outside the timing) and over an existing 1 GiB file. Both are started alike: no console,
// their output to NUL, as a scheduled task with its output thrown away.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Settings.h"
#include "BenchFiles.h"
#include "Timing.h"
#include "settings/SettingsSection.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;
using bench::BesideBenchmark;
using bench::DeleteKey;

constexpr int kRounds = 9;
constexpr DWORD kPatience = 300000;
// A pause after each ended process, so that no copy shares the machine with the tidying up after
// the one before it.
constexpr DWORD kSettle = 300;
constexpr wchar_t kProcedureName[] = L"Noćna kopija";

// Seconds from creating the process to its end; nothing when it failed or its exit code was not 0.
std::optional<double> TimeProcess(const std::wstring& program, const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
  const UniqueHandle nul = OwnFileHandle(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE,
                                                       &inherited, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = nul.get();
  startup.hStdError = nul.get();
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  const auto start = std::chrono::steady_clock::now();
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        DETACHED_PROCESS, nullptr, nullptr, &startup, &process)) {
    return std::nullopt;
  }
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  const bool ended = ::WaitForSingleObject(process.hProcess, kPatience) == WAIT_OBJECT_0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::Sleep(kSettle);
  if (!ended || exitCode != 0) return std::nullopt;
  return seconds;
}

struct Figures {
  std::vector<double> program;
  std::vector<double> floor;
};

std::optional<Figures> Measure(const std::wstring& source, const std::wstring& destination,
                               bool overExisting) {
  const std::wstring program = BesideBenchmark(L"unattended_bench_program.exe");
  const std::wstring floor = BesideBenchmark(L"plain_copy.exe");
  const std::wstring programArguments = L"/copy \"" + std::wstring(kProcedureName) + L"\"";
  const std::wstring floorArguments = L"\"" + source + L"\" \"" + destination + L"\"";
  std::vector<double> programTimes;
  std::vector<double> floorTimes;
  const auto run = [&](const std::wstring& path, const std::wstring& arguments,
                       std::vector<double>& times) {
    if (!overExisting) ::DeleteFileW(destination.c_str());
    const auto seconds = TimeProcess(path, arguments);
    if (!seconds || bench::SizeOf(destination) != bench::SizeOf(source)) return false;
    times.push_back(*seconds);
    return true;
  };
  for (int round = 0; round < kRounds; ++round) {
    const bool ok = round % 2 == 0 ? run(program, programArguments, programTimes) &&
                                         run(floor, floorArguments, floorTimes)
                                   : run(floor, floorArguments, floorTimes) &&
                                         run(program, programArguments, programTimes);
    if (!ok) return std::nullopt;
  }
  return Figures{programTimes, floorTimes};
}

void Report(const char* what, const std::optional<Figures>& figures) {
  if (!figures) {
    std::printf("%s: a copy failed\n", what);
    return;
  }
  const auto range = [](const std::vector<double>& times) {
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    return std::make_pair(*least, *most);
  };
  const double program = bench::Median(figures->program);
  const double floor = bench::Median(figures->floor);
  const auto [programLeast, programMost] = range(figures->program);
  const auto [floorLeast, floorMost] = range(figures->floor);
  std::printf("%s:\n", what);
  std::printf("  kalvendo.exe /copy:           %.3f s (median; %.3f-%.3f)\n", program, programLeast,
              programMost);
  std::printf("  CopyFileW + FlushFileBuffers: %.3f s (median; %.3f-%.3f)\n", floor, floorLeast,
              floorMost);
  std::printf("  ratio: %.2f\n", program / floor);
}

}  // namespace

int main() {
  const std::wstring folder = bench::BenchFolder(L"unattended");
  const std::wstring source = folder + L"izvor.gdb";
  const std::wstring destination = folder + L"kopija.gdb";
  if (!::CreateDirectoryW(folder.c_str(), nullptr) || !bench::WriteSource(source)) {
    std::printf("cannot write the source in %ls\n", folder.c_str());
    return 1;
  }
  DeleteKey(kRegistryPath);
  {
    const SectionWriter writer = SettingsSection(kRegistryPath).OpenForWriting();
    writer.StoreNumber(L"BrojProcedura", 1);
    writer.StoreText(L"Procedura1", kProcedureName);
    writer.StoreText(L"IzFajl1", source);
    writer.StoreText(L"UFajl1", destination);
    writer.StoreNumber(L"PrepisiAkoPostoji1", 1);
    writer.StoreNumber(L"KreirajDirektorijum1", 0);
  }

  std::printf("medians of %d whole processes each, in turn, copying 1 GiB\n", kRounds);
  Report("into a new file", Measure(source, destination, false));
  Report("over an existing file", Measure(source, destination, true));

  DeleteKey(kRegistryPath);
  ::DeleteFileW(destination.c_str());
  ::DeleteFileW(source.c_str());
  ::RemoveDirectoryW(folder.c_str());
  return 0;
}
