// Copies a 1 GiB file with the run's durable copy and with a bare CopyFileW followed by a flush
// of the destination, in turn, and compares the two.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Timing.h"
#include "copy/DurableCopy.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr int kRounds = 7;
constexpr DWORD kChunk = 8 << 20;
constexpr int kChunks = 128;  // 1 GiB

std::wstring BenchFolder() {
  const DWORD size = ::GetTempPathW(0, nullptr);
  std::wstring root(size, L'\0');
  root.resize(::GetTempPathW(size, root.data()));
  return root + L"kalvendo-copy-bench-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
}

bool WriteSource(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  std::vector<unsigned char> chunk(kChunk);
  unsigned state = 12345;
  for (auto& byte : chunk) {
    state = state * 1103515245 + 12345;
    byte = static_cast<unsigned char>(state >> 24);
  }
  for (int n = 0; n < kChunks; ++n) {
    chunk[0] = static_cast<unsigned char>(n);
    DWORD written = 0;
    if (!::WriteFile(file.get(), chunk.data(), kChunk, &written, nullptr) || written != kChunk) {
      return false;
    }
  }
  return ::FlushFileBuffers(file.get());
}

ULONGLONG SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool BareCopyAndFlush(const std::wstring& source, const std::wstring& destination) {
  if (!::CopyFileW(source.c_str(), destination.c_str(), FALSE)) return false;
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(destination.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  return file && ::FlushFileBuffers(file.get());
}

}  // namespace

int main() {
  const std::wstring folder = BenchFolder();
  const std::wstring source = folder + L"source.gdb";
  const std::wstring durable = folder + L"durable.gdb";
  const std::wstring bare = folder + L"bare.gdb";
  ::CreateDirectoryW(folder.c_str(), nullptr);

  bool ok = WriteSource(source);
  std::vector<double> durableTimes;
  std::vector<double> bareTimes;
  const auto runDurable = [&] {
    durableTimes.push_back(bench::TimeOnce([&] { ok = CopyFileDurably(source, durable) && ok; }));
  };
  const auto runBare = [&] {
    bareTimes.push_back(bench::TimeOnce([&] { ok = BareCopyAndFlush(source, bare) && ok; }));
  };
  // An untimed first round of each makes both destinations exist, so that every timed copy
  // replaces a file as the program's copies do, and takes the first use of fresh memory out of
  // the figures (a virtual machine's host may hand memory in only when it is first touched).
  // The copies follow each other without pauses for the same reason: memory freed and left idle
  // may go back to the host.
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
  ok = ok && SizeOf(durable) == SizeOf(source) && SizeOf(bare) == SizeOf(source);

  for (const auto& path : {source, durable, bare}) ::DeleteFileW(path.c_str());
  ::RemoveDirectoryW(folder.c_str());

  if (!ok) {
    std::fprintf(stderr, "a copy failed or came out the wrong size\n");
    return 1;
  }
  const double durableMedian = bench::Median(durableTimes);
  const double bareMedian = bench::Median(bareTimes);
  std::printf("CopyFileDurably, 1 GiB:             %.3f s (median of %d)\n", durableMedian,
              kRounds);
  std::printf("CopyFileW + FlushFileBuffers, 1 GiB: %.3f s (median of %d)\n", bareMedian, kRounds);
  std::printf("ratio durable / bare: %.3f\n", durableMedian / bareMedian);
  return 0;
}
