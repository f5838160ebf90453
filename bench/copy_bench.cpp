// Copies a 1 GiB file with the run's proven copy (its own read and write loop, the digest on the
// way, the copy read back from the disk) and with a bare CopyFileW followed by a flush of the
// destination, in turn, and compares the two: into a new file, and over an existing 1 GiB file.
// Then the digest alone, in memory, against its floor: a plain read of the same bytes.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "Timing.h"
#include "copy/ContentDigest.h"
#include "copy/DurableCopy.h"
#include "copy/Landing.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr int kRounds = 7;

// What the digest benchmark computed, kept so that the compiler cannot leave the work out.
volatile std::uint64_t kept = 0;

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
        [&] {
          // Where the copy lands is found as a run finds it, once.
          const auto landing = FindLanding(durable);
          ok = landing && CopyFileDurably(source, *landing) == CopyOutcome::kCopied && ok;
        }));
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
  std::printf("  CopyFileDurably (proven):     %.3f s (median of %d)\n", figures.durable, kRounds);
  std::printf("  CopyFileW + FlushFileBuffers: %.3f s (median of %d)\n", figures.bare, kRounds);
  std::printf("  ratio proven / bare: %.3f (goal: at most 1.3)\n", figures.durable / figures.bare);
}

// The digest of 256 MiB in memory against the floor of any digest, a plain read of the same bytes
// (their 64-bit words added up), taking turns; gigabytes a second, medians of 9.
void DigestSpeed() {
  constexpr std::size_t kBytes = std::size_t{256} << 20;
  constexpr int kTimes = 9;
  std::vector<unsigned char> bytes(kBytes);
  for (std::size_t at = 0; at < kBytes; ++at) bytes[at] = static_cast<unsigned char>(at * 131 >> 3);
  std::vector<double> digestTimes;
  std::vector<double> readTimes;
  std::uint64_t keep = 0;
  for (int time = 0; time < kTimes; ++time) {
    digestTimes.push_back(bench::TimeOnce([&] {
      ContentDigest digest;
      digest.Add(bytes.data(), bytes.size());
      keep ^= digest.Result().low;
    }));
    readTimes.push_back(bench::TimeOnce([&] {
      std::uint64_t sum = 0;
      for (std::size_t at = 0; at < kBytes; at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        sum += word;
      }
      keep ^= sum;
    }));
  }
  const double gigabytes = static_cast<double>(kBytes) / 1e9;
  const double digest = gigabytes / bench::Median(digestTimes);
  const double read = gigabytes / bench::Median(readTimes);
  std::printf("XXH3-128 digest of 256 MiB in memory:\n");
  std::printf("  digest: %.2f GB/s, plain read of the same bytes: %.2f GB/s (medians of %d)\n",
              digest, read, kTimes);
  std::printf("  ratio digest / read speed: %.2f\n", digest / read);
  kept = keep;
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
  DigestSpeed();
  return 0;
}
