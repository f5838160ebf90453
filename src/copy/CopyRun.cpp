#include "copy/CopyRun.h"

#include <iterator>
#include <optional>

#include "copy/DestinationMutex.h"
#include "copy/DurableCopy.h"
#include "copy/FolderChain.h"
#include "copy/Landing.h"
#include "copy/Leftovers.h"
#include "win/FileSystem.h"
#include "win/ScopeExit.h"

namespace kalvendo {

namespace {

constexpr wchar_t kSourceMissing[] = L"Fajl koji zelite da kopirate ne postoji!";
constexpr wchar_t kDestinationExists[] =
    L"Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!";
constexpr wchar_t kFolderMissing[] =
    L"Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!";
constexpr wchar_t kCopying[] = L"Kopiranje fajla je u toku ...";
constexpr wchar_t kCopied[] = L"Kopiranje fajla je zavrseno";
constexpr wchar_t kCopiedMessage[] = L"Kopiranje ja zavrseno!";
constexpr wchar_t kCopyFailed[] = L"Greska u kopiranju fajla!";

// What a copy that died left in the destination's folder is cleaned up first: a backup put back
// under the destination's name makes it an existing file, which the overwrite rule then governs.
// False when the destination may not be replaced.
bool CleanUpAndMayReplace(const CopyRequest& run, const std::optional<Landing>& landing) {
  if (!landing) return run.overwrite || !FileExists(run.destination);
  RemoveLeftoversBeside(*landing, run.source);
  // Asked of the place the copy lands, as the copy asks it.
  return run.overwrite || KindOf(*landing) != LandingKind::kExisting;
}

// The checks before the copy, which touch no indicator. Returns the refusal that ends the run, or
// nothing when the copy may go ahead. `landing` is where the copy lands, found once its folder is
// there; nothing while it is not, or where no copy can land. Folders made here are followed by the
// destination's mutex.
std::optional<CopyOutcome> CheckAndPrepare(const CopyRequest& run, std::optional<Landing>& landing,
                                           DestinationMutex& mutex) {
  if (!FileExists(run.source)) return CopyOutcome::kSourceMissing;
  if (!CleanUpAndMayReplace(run, landing)) return CopyOutcome::kDestinationExists;
  // The folder is the path up to its last "\" or ":": empty for a bare name, which is no folder,
  // and "...\baza.gdb:" for a stream of a file, which is none either.
  const std::wstring folder = FolderPart(run.destination);
  if (!FolderExists(folder)) {
    if (!run.createFolder) return CopyOutcome::kFolderMissing;
    CreateFolderChain(folder);
    mutex.FollowNewFolders(run.destination);
    landing = FindLanding(run.destination);
  }
  return std::nullopt;
}

// The box of each outcome, by the outcome.
constexpr const wchar_t* kMessages[] = {
    kCopiedMessage,      // kCopied
    kSourceMissing,      // kSourceMissing
    kDestinationExists,  // kDestinationExists
    kFolderMissing,      // kFolderMissing
    kCopyFailed,         // kFailed
    kCopyFailed,         // kVerifyFailed
    kCopyFailed,         // kSourceChanged
    kCopyFailed,         // kNoRoom
    kCopyFailed,         // kSourceUnreadable
};
static_assert(std::size(kMessages) == kCopyOutcomeCount, "one message per outcome");

const wchar_t* MessageOf(CopyOutcome outcome) {
  const auto at = static_cast<std::size_t>(outcome);
  return at < std::size(kMessages) ? kMessages[at] : kCopyFailed;
}

void ShowCopying(RunIndicators& indicators) {
  indicators.DisableCopy();
  indicators.StartAnimation();
  indicators.SetStatusText(kCopying);
  // Let the status text and the animation be painted before the copy, and input that waits be
  // handled.
  indicators.ProcessWaitingMessages();
}

// The copy itself, once any other copy of the destination on this computer has ended. The window
// takes no input meanwhile; whatever the user gave is dropped as soon as it ends, however it ends,
// before any box opens. A copy that had to wait cleans up again and asks again whether the
// destination may be replaced: the other copy may have made it.
CopyOutcome CopyWhileInputWaits(const CopyRequest& run, const std::optional<Landing>& landing,
                                DestinationMutex& mutex, bool mutexTaken,
                                RunIndicators& indicators) {
  const ScopeExit discard([&indicators] { indicators.DiscardInput(); });
  if (!mutexTaken) {
    mutex.Take();
    if (!CleanUpAndMayReplace(run, landing)) return CopyOutcome::kDestinationExists;
  }
  if (!landing) return CopyOutcome::kFailed;
  return CopyFileDurably(run.source, *landing, run.keepVersions);
}

// Ends a run whose indicators are shown, with its box: the animation stops before the box opens,
// and Copy is enabled once it is closed.
CopyResult Report(CopyOutcome outcome, RunIndicators& indicators, Dialogs& dialogs) {
  const std::wstring message = MessageOf(outcome);
  indicators.StopAnimation();
  if (outcome == CopyOutcome::kCopied) {
    indicators.SetStatusText(kCopied);
    dialogs.ShowInformation(message);
  } else {
    dialogs.ShowError(message);
    indicators.ClearStatusText();
  }
  indicators.EnableCopy();
  return {outcome, message};
}

// How the checks and the copy ended, and whether the copy had begun (its indicators shown).
struct Ended {
  CopyOutcome outcome;
  bool copyBegun;
};

// The checks and the copy, holding the destination's mutex from the first to the end of the other,
// and no longer: another copy of the destination does not wait for a box to be closed.
Ended CheckAndCopy(const CopyRequest& run, RunIndicators& indicators) {
  DestinationMutex mutex(run.destination);
  bool mutexTaken = mutex.TryTake();
  std::optional<Landing> landing = FindLanding(run.destination);
  if (const auto refusal = CheckAndPrepare(run, landing, mutex)) return {*refusal, false};
  mutexTaken = mutex.TryTake() && mutexTaken;
  ShowCopying(indicators);
  return {CopyWhileInputWaits(run, landing, mutex, mutexTaken, indicators), true};
}

CopyResult Run(const CopyRequest& run, RunIndicators& indicators, Dialogs& dialogs) {
  const Ended ended = CheckAndCopy(run, indicators);
  if (!ended.copyBegun) {
    const std::wstring message = MessageOf(ended.outcome);
    dialogs.ShowError(message);
    return {ended.outcome, message};
  }
  return Report(ended.outcome, indicators, dialogs);
}

}  // namespace

CopyResult RunCopy(const CopyRequest& request, RunIndicators& indicators, Dialogs& dialogs) {
  try {
    // A copy of its own: handlers that run while the run lets waiting messages through may change
    // what the request was read from.
    const CopyRequest run = request;  // NOLINT(performance-unnecessary-copy-initialization)
    return Run(run, indicators, dialogs);
  } catch (...) {
    // Whatever went wrong, the user sees only the run's own message.
    return Report(CopyOutcome::kFailed, indicators, dialogs);
  }
}

}  // namespace kalvendo
