/*
 * Tells which copy outcomes are worth another try, and spaces the tries by polling the source's
 * size and last-write time until both hold still. The state lives in local variables, so each wait
 * starts afresh.
 */
#include "unattended/Retries.h"

#include <windows.h>

#include <optional>

#include "copy/FileFacts.h"

namespace kalvendo {

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(250);
// A still time of 10 seconds gives up waiting after about 100 seconds.
constexpr int kLongestWaitInStills = 10;

// What tells a file that is written from one that is still.
struct Look {
  ULONGLONG size = 0;
  FILETIME lastWrite{};
  bool there = false;

  bool operator==(const Look& other) const {
    return there == other.there && size == other.size &&
           lastWrite.dwLowDateTime == other.lastWrite.dwLowDateTime &&
           lastWrite.dwHighDateTime == other.lastWrite.dwHighDateTime;
  }
};

Look LookAt(const std::wstring& path) {
  Look look;
  // Without facts the look keeps its zeros, so two looks at a missing file compare equal.
  if (const auto facts = FactsAt(path)) {
    look.there = true;
    look.size = (ULONGLONG{facts->nFileSizeHigh} << 32) | facts->nFileSizeLow;
    look.lastWrite = facts->ftLastWriteTime;
  }
  return look;
}

}  // namespace

bool WorthTryingAgain(CopyOutcome outcome) {
  return outcome == CopyOutcome::kSourceChanged || outcome == CopyOutcome::kSourceUnreadable;
}

void WaitUntilStill(const std::wstring& path, std::chrono::milliseconds still) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  const auto longest = still * kLongestWaitInStills;
  Look last = LookAt(path);
  auto stillSince = started;
  while (Clock::now() - stillSince < still && Clock::now() - started < longest) {
    ::Sleep(static_cast<DWORD>(kLookEvery.count()));
    const Look now = LookAt(path);
    // A file that appears or vanishes counts as a change too, and starts the still time again.
    if (!(now == last)) {
      last = now;
      stillSince = Clock::now();
    }
  }
}

std::wstring TriesText(int tries) {
  return L" (after " + std::to_wstring(tries) + (tries == 1 ? L" try)" : L" tries)");
}

}  // namespace kalvendo
