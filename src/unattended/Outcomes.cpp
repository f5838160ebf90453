#include "unattended/Outcomes.h"

namespace kalvendo {

namespace {

constexpr Outcome kTable[] = {
    {ExitCode::kDone, L"copied", L"copied (or the list or this text printed)"},
    {ExitCode::kSourceMissing, L"source-missing", L"the source file does not exist"},
    {ExitCode::kDestinationExists, L"destination-exists",
     L"the destination exists and may not be replaced"},
    {ExitCode::kFolderMissing, L"folder-missing",
     L"the destination folder does not exist and may not be created"},
    {ExitCode::kCopyFailed, L"copy-failed", L"the copy failed"},
    {ExitCode::kCopyFailed, L"verify-failed",
     L"the copy read back from its disk differs from the source as it was read"},
    {ExitCode::kCopyFailed, L"source-changed", L"the source changed while it was copied"},
    {ExitCode::kNoSuchProcedure, L"no-such-procedure", L"no procedure bears the name"},
    {ExitCode::kNoSuchProcedure, L"ambiguous-name", L"more than one procedure bears the name"},
    {ExitCode::kStoreError, L"store-error", L"the procedures could not be read"},
    {ExitCode::kWrongArguments, L"", L"wrong arguments"},
    {ExitCode::kLogNotWritten, L"copied", L"copied, but the log could not be written"},
};

// The row of this code and word; every caller names one that the table holds.
const Outcome& Row(ExitCode code, std::wstring_view word) {
  for (const Outcome& row : kTable) {
    if (row.code == code && row.word == word) return row;
  }
  return kTable[0];
}

}  // namespace

std::span<const Outcome> Outcomes() { return kTable; }

const Outcome& OutcomeOf(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::kCopied:
      return Row(ExitCode::kDone, L"copied");
    case CopyOutcome::kSourceMissing:
      return Row(ExitCode::kSourceMissing, L"source-missing");
    case CopyOutcome::kDestinationExists:
      return Row(ExitCode::kDestinationExists, L"destination-exists");
    case CopyOutcome::kFolderMissing:
      return Row(ExitCode::kFolderMissing, L"folder-missing");
    case CopyOutcome::kFailed:
      break;
    case CopyOutcome::kVerifyFailed:
      return Row(ExitCode::kCopyFailed, L"verify-failed");
    case CopyOutcome::kSourceChanged:
      return Row(ExitCode::kCopyFailed, L"source-changed");
  }
  return Row(ExitCode::kCopyFailed, L"copy-failed");
}

const Outcome& NoSuchProcedure() { return Row(ExitCode::kNoSuchProcedure, L"no-such-procedure"); }
const Outcome& AmbiguousName() { return Row(ExitCode::kNoSuchProcedure, L"ambiguous-name"); }
const Outcome& StoreError() { return Row(ExitCode::kStoreError, L"store-error"); }
const Outcome& WrongArguments() { return Row(ExitCode::kWrongArguments, L""); }
const Outcome& LogNotWritten() { return Row(ExitCode::kLogNotWritten, L"copied"); }

}  // namespace kalvendo
