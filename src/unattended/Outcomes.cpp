#include "unattended/Outcomes.h"

namespace kalvendo {

namespace {

constexpr Outcome kTable[] = {
    {RunOutcome::kCopied, ExitCode::kDone, L"copied", L"copied (or the list or this text printed)"},
    {RunOutcome::kSourceMissing, ExitCode::kSourceMissing, L"source-missing",
     L"the source file does not exist"},
    {RunOutcome::kDestinationExists, ExitCode::kDestinationExists, L"destination-exists",
     L"the destination exists and may not be replaced"},
    {RunOutcome::kFolderMissing, ExitCode::kFolderMissing, L"folder-missing",
     L"the destination folder does not exist and may not be created"},
    {RunOutcome::kCopyFailed, ExitCode::kCopyFailed, L"copy-failed", L"the copy failed"},
    {RunOutcome::kVerifyFailed, ExitCode::kCopyFailed, L"verify-failed",
     L"the copy read back from its disk differs from the source as it was read"},
    {RunOutcome::kSourceChanged, ExitCode::kCopyFailed, L"source-changed",
     L"the source changed while it was copied"},
    {RunOutcome::kNoRoom, ExitCode::kCopyFailed, L"no-room",
     L"no room for the copy beside the old file, which versions keep"},
    {RunOutcome::kNoSuchProcedure, ExitCode::kNoSuchProcedure, L"no-such-procedure",
     L"no procedure bears the name"},
    {RunOutcome::kAmbiguousName, ExitCode::kNoSuchProcedure, L"ambiguous-name",
     L"more than one procedure bears the name"},
    {RunOutcome::kStoreError, ExitCode::kStoreError, L"store-error",
     L"the procedures could not be read"},
    {RunOutcome::kWrongArguments, ExitCode::kWrongArguments, L"", L"wrong arguments"},
    {RunOutcome::kLogNotWritten, ExitCode::kLogNotWritten, L"copied",
     L"copied, but the log could not be written"},
    {RunOutcome::kNotStarted, ExitCode::kNotStarted, L"",
     L"kalvendo.com could not start kalvendo.exe"},
};

// Every outcome has its row, at its own place: the table is indexed by the enum.
constexpr bool IndexedByOutcome() {
  // The loop sees only the rows that are there, so the count catches one missing at the end. It is
  // derived from kNotStarted, which must stay last in the enum.
  if (std::size(kTable) != kRunOutcomeCount) return false;
  for (std::size_t at = 0; at < std::size(kTable); ++at) {
    if (kTable[at].outcome != static_cast<RunOutcome>(at)) return false;
  }
  return true;
}
static_assert(IndexedByOutcome(), "one row per RunOutcome, in its order");

}  // namespace

std::span<const Outcome> Outcomes() { return kTable; }

// There is no range check. kAmbiguousName, for instance, has the number 8 and gets row 8, whose
// code is 5.
const Outcome& OutcomeOf(RunOutcome outcome) { return kTable[static_cast<std::size_t>(outcome)]; }

RunOutcome FromCopy(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::kCopied:
      return RunOutcome::kCopied;
    case CopyOutcome::kSourceMissing:
      return RunOutcome::kSourceMissing;
    case CopyOutcome::kDestinationExists:
      return RunOutcome::kDestinationExists;
    case CopyOutcome::kFolderMissing:
      return RunOutcome::kFolderMissing;
    case CopyOutcome::kFailed:
      return RunOutcome::kCopyFailed;
    case CopyOutcome::kVerifyFailed:
      return RunOutcome::kVerifyFailed;
    case CopyOutcome::kSourceChanged:
      return RunOutcome::kSourceChanged;
    case CopyOutcome::kNoRoom:
      return RunOutcome::kNoRoom;
    case CopyOutcome::kSourceUnreadable:
      return RunOutcome::kCopyFailed;
  }
  // No value of the enum comes here; anything else is a failure, never a success.
  return RunOutcome::kCopyFailed;
}

}  // namespace kalvendo
