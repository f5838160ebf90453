#include "copy/CopyRun.h"

#include "copy/DurableCopy.h"
#include "copy/FolderChain.h"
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

// The checks before the copy, which touch no indicator. Returns false when the run ends with the
// error shown here.
bool CheckAndPrepare(const std::wstring& source, const std::wstring& destination, bool overwrite,
                     bool createFolder, Dialogs& dialogs) {
  if (!FileExists(source)) {
    dialogs.ShowError(kSourceMissing);
    return false;
  }
  if (!overwrite && FileExists(destination)) {
    dialogs.ShowError(kDestinationExists);
    return false;
  }
  const std::wstring folder = FolderPart(destination);
  if (!FolderExists(folder)) {
    if (!createFolder) {
      dialogs.ShowError(kFolderMissing);
      return false;
    }
    CreateFolderChain(folder);
  }
  return true;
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

void ReportFailure(RunIndicators& indicators, Dialogs& dialogs) {
  indicators.StopAnimation();
  dialogs.ShowError(kCopyFailed);
  indicators.ClearStatusText();
  indicators.EnableCopy();
}

void Run(const ProcedureView& view, RunIndicators& indicators, Dialogs& dialogs) {
  const std::wstring source = view.SourcePath();
  const std::wstring destination = view.DestinationPath();
  if (!CheckAndPrepare(source, destination, view.Overwrite(), view.CreateFolder(), dialogs)) {
    return;
  }

  indicators.DisableCopy();
  indicators.StartAnimation();
  indicators.SetStatusText(kCopying);
  // The copy blocks this thread: let the status text and the animation be painted first.
  indicators.ProcessWaitingMessages();

  if (!CopyWhileInputWaits(source, destination, indicators)) {
    ReportFailure(indicators, dialogs);
    return;
  }
  indicators.StopAnimation();
  indicators.SetStatusText(kCopied);
  dialogs.ShowInformation(kCopiedMessage);
  indicators.EnableCopy();
}

}  // namespace

void RunCopy(const ProcedureView& view, RunIndicators& indicators, Dialogs& dialogs) {
  try {
    Run(view, indicators, dialogs);
  } catch (...) {
    // Whatever went wrong, the user sees only the run's own message.
    ReportFailure(indicators, dialogs);
  }
}

}  // namespace kalvendo
