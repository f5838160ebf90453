// Copies a 1 GiB file with the run's proven copy (its own read and write loop, the digest on the
// way, the copy read back from the disk) and with a bare CopyFileW followed by a flush of the
// destination, in turn, and compares the two: into a new file, and over an existing 1 GiB file.
// Then the proven copy over an existing file keeping three versions, against the same copy keeping
// none. Last the digest alone, in memory, against its floor: a plain read of the same bytes.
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
  double measured = 0;
  double baseline = 0;
};

// Medians of kRounds runs of each, taking turns; each run returns the seconds it timed. An untimed
// first run of each makes both destinations exist and takes the first use of fresh memory out of
// the figures (a virtual machine's host may hand memory in only when it is first touched). The runs
// follow each other without pauses for the same reason: memory freed and left idle may go back to
// the host.
template <typename Measured, typename Baseline>
Figures TakeTurns(Measured&& measured, Baseline&& baseline, int untimed = 1) {
  for (int run = 0; run < untimed; ++run) {
    measured();
    baseline();
  }
  std::vector<double> measuredTimes;
  std::vector<double> baselineTimes;
  // The two take turns going first, so that neither always runs in the other's wake.
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2) {
      baselineTimes.push_back(baseline());
      measuredTimes.push_back(measured());
    } else {
      measuredTimes.push_back(measured());
      baselineTimes.push_back(baseline());
    }
  }
  return {bench::Median(measuredTimes), bench::Median(baselineTimes)};
}

// The proven copy against a bare CopyFileW and a flush. Into a new file, the destinations are
// deleted before each copy, outside the timing; over an existing file they are left in place.
Figures ProvenAgainstBare(const std::wstring& source, const std::wstring& durable,
                          const std::wstring& bare, bool overExisting, bool& ok) {
  const auto runDurable = [&] {
    if (!overExisting) ::DeleteFileW(durable.c_str());
    return bench::TimeOnce([&] {
      // Where the copy lands is found as a run finds it, once.
      const auto landing = FindLanding(durable);
      ok = landing && CopyFileDurably(source, *landing) == CopyOutcome::kCopied && ok;
    });
  };
  const auto runBare = [&] {
    if (!overExisting) ::DeleteFileW(bare.c_str());
    return bench::TimeOnce([&] { ok = BareCopyAndFlush(source, bare) && ok; });
  };
  const Figures figures = TakeTurns(runDurable, runBare);
  ok = ok && bench::SizeOf(durable) == bench::SizeOf(source) &&
       bench::SizeOf(bare) == bench::SizeOf(source);
  return figures;
}

// The proven copy over an existing file keeping `keep` versions, against the same copy keeping
// none, each into a folder of its own. The versions' side starts with `keep` versions there
// already, so that every timed copy also deletes the oldest, as every night does once they are
// kept.
Figures VersionsAgainstNone(const std::wstring& source, const std::wstring& withVersions,
                            const std::wstring& without, int keep, bool& ok) {
  const auto copy = [&](const std::wstring& destination, int versions) {
    return bench::TimeOnce([&] {
      const auto landing = FindLanding(destination);
      ok = landing && CopyFileDurably(source, *landing, versions) == CopyOutcome::kCopied && ok;
    });
  };
  const Figures figures = TakeTurns([&] { return copy(withVersions, keep); },
                                    [&] { return copy(without, 0); }, keep + 1);
  ok = ok && bench::SizeOf(withVersions) == bench::SizeOf(source) &&
       bench::SizeOf(without) == bench::SizeOf(source);
  return figures;
}

void Print(const char* what, const char* measured, const char* baseline, const Figures& figures,
           const char* goal) {
  std::printf("%s\n", what);
  std::printf("  %-30s %.3f s (median of %d)\n", measured, figures.measured, kRounds);
  std::printf("  %-30s %.3f s (median of %d)\n", baseline, figures.baseline, kRounds);
  std::printf("  ratio: %.3f (goal: at most %s)\n", figures.measured / figures.baseline, goal);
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

// Deletes the folder's files and the folder.
void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW((folder + found.cFileName).c_str());
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

int main() {
  constexpr int kVersionsKept = 3;
  const std::wstring folder = bench::BenchFolder(L"copy");
  const std::wstring source = folder + L"source.gdb";
  const std::wstring durable = folder + L"durable.gdb";
  const std::wstring bare = folder + L"bare.gdb";
  const std::wstring versionsFolder = folder + L"versions\\";
  const std::wstring noneFolder = folder + L"none\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  ::CreateDirectoryW(versionsFolder.c_str(), nullptr);
  ::CreateDirectoryW(noneFolder.c_str(), nullptr);

  bool ok = bench::WriteSource(source);
  const Figures intoNew = ProvenAgainstBare(source, durable, bare, false, ok);
  const Figures overExisting = ProvenAgainstBare(source, durable, bare, true, ok);
  ::DeleteFileW(durable.c_str());
  ::DeleteFileW(bare.c_str());
  const Figures keepingVersions = VersionsAgainstNone(source, versionsFolder + L"baza.gdb",
                                                      noneFolder + L"baza.gdb", kVersionsKept, ok);

  RemoveFolder(versionsFolder);
  RemoveFolder(noneFolder);
  RemoveFolder(folder);

  if (!ok) {
    std::fprintf(stderr, "a copy failed or came out the wrong size\n");
    return 1;
  }
  Print("1 GiB into a new file:", "CopyFileDurably (proven):", "CopyFileW + FlushFileBuffers:",
        intoNew, "1.3");
  Print("1 GiB over an existing 1 GiB file:", "CopyFileDurably (proven):",
        "CopyFileW + FlushFileBuffers:", overExisting, "1.3");
  Print("1 GiB over an existing 1 GiB file, keeping 3 versions:", "proven, /keep 3:",
        "proven, no versions:", keepingVersions, "1.1");
  DigestSpeed();
  return 0;
}
