#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "copy/CopyOutcome.h"

namespace kalvendo {

// The exit codes of a run started with arguments, and of the console companion.
enum class ExitCode : int {
  kDone = 0,
  kSourceMissing = 1,
  kDestinationExists = 2,
  kFolderMissing = 3,
  kCopyFailed = 4,
  kNoSuchProcedure = 5,
  kStoreError = 6,
  kWrongArguments = 7,
  kLogNotWritten = 8,
  kNotStarted = 9,  // kalvendo.com could not start kalvendo.exe, which never ends with it
};

// Every way a run started with arguments ends, one row each of the table of outcomes.
enum class RunOutcome {
  kCopied,
  kSourceMissing,
  kDestinationExists,
  kFolderMissing,
  kCopyFailed,
  kVerifyFailed,
  kSourceChanged,
  kNoRoom,
  kNoSuchProcedure,
  kAmbiguousName,
  kStoreError,
  kWrongArguments,
  kLogNotWritten,
  kNotStarted,
};
inline constexpr std::size_t kRunOutcomeCount =
    static_cast<std::size_t>(RunOutcome::kNotStarted) + 1;

// One way a run ends: its exit code, the word its log line carries, and what the usage text says
// of it. The usage's list of exit codes and the log's words come from this table; the README's
// table of exit codes is held against it by a test.
struct Outcome {
  RunOutcome outcome;
  ExitCode code;
  std::wstring_view word;  // empty where no line is logged
  std::wstring_view meaning;
};

// Every outcome, in the order of RunOutcome, which is the order of their exit codes.
std::span<const Outcome> Outcomes();

// The row of an outcome.
const Outcome& OutcomeOf(RunOutcome outcome);

// The outcome of a run that ended as a copy run ends.
RunOutcome FromCopy(CopyOutcome outcome);

}  // namespace kalvendo
