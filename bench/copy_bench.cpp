// Copies a 1 GiB file with the run's durable copy and with a bare CopyFileW followed by a flush
// of the destination, in turn, and compares the two: into a new file, and over an existing 1 GiB
// file.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "Timing.h"
#include "copy/DurableCopy.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr int kRounds = 7;

bool BareCopyAndFlush(const std::wstring& source, const std::wstring& destination) {
  if (!::CopyFileW(source.c_str(), destination.c_str(), FALSE)) return false;
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(destination.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  return file && ::FlushFileBuffers(file.get());
}

struct Figures {
  double durable = 0;
  double bare = 0;
};

// Medians of kRounds timed copies of each kind, taking turns. Into a new file, the destinations
// are deleted before each copy, outside the timing; over an existing file they are left in place.
Figures Measure(const std::wstring& source, const std::wstring& durable, const std::wstring& bare,
                bool overExisting, bool& ok) {
  std::vector<double> durableTimes;
  std::vector<double> bareTimes;
  const auto runDurable = [&] {
    if (!overExisting) ::DeleteFileW(durable.c_str());
    durableTimes.push_back(bench::TimeOnce(
        [&] { ok = CopyFileDurably(source, durable) == CopyOutcome::kCopied && ok; }));
  };
  const auto runBare = [&] {
    if (!overExisting) ::DeleteFileW(bare.c_str());
    bareTimes.push_back(bench::TimeOnce([&] { ok = BareCopyAndFlush(source, bare) && ok; }));
  };
  // An untimed first round of each makes both destinations exist and takes the first use of fresh
  // memory out of the figures (a virtual machine's host may hand memory in only when it is first
  // touched). The copies follow each other without pauses for the same reason: memory freed and
  // left idle may go back to the host.
  runDurable();
  runBare();
  durableTimes.clear();
  bareTimes.clear();
  // The two take turns going first, so that neither always runs in the other's wake.
  for (int round = 0; ok && round < kRounds; ++round) {
    if (round % 2) {
      runBare();
      runDurable();
    } else {
      runDurable();
      runBare();
    }
  }
  ok = ok && bench::SizeOf(durable) == bench::SizeOf(source) &&
       bench::SizeOf(bare) == bench::SizeOf(source);
  return {bench::Median(durableTimes), bench::Median(bareTimes)};
}

void Print(const char* what, const Figures& figures) {
  std::printf("%s\n", what);
  std::printf("  CopyFileDurably:              %.3f s (median of %d)\n", figures.durable, kRounds);
  std::printf("  CopyFileW + FlushFileBuffers: %.3f s (median of %d)\n", figures.bare, kRounds);
  std::printf("  ratio durable / bare: %.3f\n", figures.durable / figures.bare);
}

}  // namespace

int main() {
  const std::wstring folder = bench::BenchFolder(L"copy");
  const std::wstring source = folder + L"source.gdb";
  const std::wstring durable = folder + L"durable.gdb";
  const std::wstring bare = folder + L"bare.gdb";
  ::CreateDirectoryW(folder.c_str(), nullptr);

  bool ok = bench::WriteSource(source);
  const Figures intoNew = Measure(source, durable, bare, false, ok);
  const Figures overExisting = Measure(source, durable, bare, true, ok);

  for (const auto& path : {source, durable, bare}) ::DeleteFileW(path.c_str());
  ::RemoveDirectoryW(folder.c_str());

  if (!ok) {
    std::fprintf(stderr, "a copy failed or came out the wrong size\n");
    return 1;
  }
  Print("1 GiB into a new file:", intoNew);
  Print("1 GiB over an existing 1 GiB file:", overExisting);
  return 0;
}
