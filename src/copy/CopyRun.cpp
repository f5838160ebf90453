#include "copy/CopyRun.h"

#include <optional>

#include "copy/DurableCopy.h"
#include "copy/FolderChain.h"
#include "copy/Leftovers.h"
#include "win/FileSystem.h"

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

// The checks before the copy, which touch no indicator. Returns the refusal that ends the run,
// shown here, or nothing when the copy may go ahead.
std::optional<CopyOutcome> CheckAndPrepare(const std::wstring& source,
                                           const std::wstring& destination, bool overwrite,
                                           bool createFolder, Dialogs& dialogs) {
  if (!FileExists(source)) {
    dialogs.ShowError(kSourceMissing);
    return CopyOutcome::kSourceMissing;
  }
  // What a copy that died left in the destination's folder is cleaned up first: a backup put back
  // under the destination's name makes it an existing file, which the overwrite rule then governs.
  RemoveLeftoversBeside(destination, source);
  if (!overwrite && FileExists(destination)) {
    dialogs.ShowError(kDestinationExists);
    return CopyOutcome::kDestinationExists;
  }
  // Taken as the copy takes the destination: a relative path against the current folder, and a
  // ":" after the last "\" as part of the name (a stream of a file).
  const std::wstring folder = FolderHolding(destination);
  if (!FolderExists(folder)) {
    if (!createFolder) {
      dialogs.ShowError(kFolderMissing);
      return CopyOutcome::kFolderMissing;
    }
    CreateFolderChain(folder);
  }
  return std::nullopt;
}

// The copy itself. The window takes no input while it runs; whatever the user gave meanwhile is
// dropped as soon as it ends, however it ends, before any box opens.
bool CopyWhileInputWaits(const std::wstring& source, const std::wstring& destination,
                         RunIndicators& indicators) {
  struct InputDiscard {
    RunIndicators& indicators;
    ~InputDiscard() { indicators.DiscardInput(); }
  } discard{indicators};
  return CopyFileDurably(source, destination);
}

CopyOutcome ReportFailure(RunIndicators& indicators, Dialogs& dialogs) {
  indicators.StopAnimation();
  dialogs.ShowError(kCopyFailed);
  indicators.ClearStatusText();
  indicators.EnableCopy();
  return CopyOutcome::kFailed;
}

CopyOutcome Run(const ProcedureView& view, RunIndicators& indicators, Dialogs& dialogs) {
  const std::wstring source = view.SourcePath();
  const std::wstring destination = view.DestinationPath();
  if (const auto refusal =
          CheckAndPrepare(source, destination, view.Overwrite(), view.CreateFolder(), dialogs)) {
    return *refusal;
  }

  indicators.DisableCopy();
  indicators.StartAnimation();
  indicators.SetStatusText(kCopying);
  // The copy blocks this thread: let the status text and the animation be painted first.
  indicators.ProcessWaitingMessages();

  if (!CopyWhileInputWaits(source, destination, indicators)) {
    return ReportFailure(indicators, dialogs);
  }
  indicators.StopAnimation();
  indicators.SetStatusText(kCopied);
  dialogs.ShowInformation(kCopiedMessage);
  indicators.EnableCopy();
  return CopyOutcome::kCopied;
}

}  // namespace

CopyOutcome RunCopy(const ProcedureView& view, RunIndicators& indicators, Dialogs& dialogs) {
  try {
    return Run(view, indicators, dialogs);
  } catch (...) {
    // Whatever went wrong, the user sees only the run's own message.
    return ReportFailure(indicators, dialogs);
  }
}

}  // namespace kalvendo
