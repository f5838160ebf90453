#pragma once

#include <span>
#include <string_view>

#include "copy/CopyOutcome.h"

namespace kalvendo {

// The exit codes of a run started with arguments.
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
};

// One way a run started with arguments ends: its exit code, the word its log line carries, and
// what the usage text says of it. The usage's list of exit codes and the log's words come from the
// table of them, Outcomes(); the README's table of exit codes is held against it by a test.
struct Outcome {
  ExitCode code;
  std::wstring_view word;  // empty where no line is logged
  std::wstring_view meaning;
};

// Every outcome, by exit code.
std::span<const Outcome> Outcomes();

// The outcome of a copy run.
const Outcome& OutcomeOf(CopyOutcome outcome);

// The outcomes that no copy run gives.
const Outcome& NoSuchProcedure();
const Outcome& AmbiguousName();
const Outcome& StoreError();
const Outcome& WrongArguments();
const Outcome& LogNotWritten();

}  // namespace kalvendo
