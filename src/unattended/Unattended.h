#pragma once

#include <string>
#include <vector>

#include "unattended/ConsoleOutput.h"

namespace kalvendo {

// The exit codes of a run started with arguments, one per outcome.
enum class ExitCode : int {
  kDone = 0,               // the copy is on disk; or the list or the usage was printed
  kSourceMissing = 1,      // refused: the source file does not exist
  kDestinationExists = 2,  // refused: the destination exists and may not be replaced
  kFolderMissing = 3,      // refused: the destination folder is missing and may not be created
  kCopyFailed = 4,         // the copy failed
  kNoSuchProcedure = 5,    // no procedure bears the name, or several do: nothing was copied
  kStoreError = 6,         // the store could not be read, or holds a path the window refuses
  kWrongArguments = 7,     // the usage was printed
  kLogNotWritten = 8,      // copied, but the log line could not be written
};

// Carries out what the arguments ask for with no window and no box: copies a stored procedure
// (the same run as the window's Copy command, with its messages written to `output` and, when
// asked for, to a log), lists the procedures' names or prints the usage. Nothing in the store
// changes. A log that cannot be written changes nothing of the copy; its own exit code is
// returned only in place of kDone, since any other outcome already needs the reader's eye.
ExitCode RunCommandLine(const std::vector<std::wstring>& arguments,
                        const std::wstring& registryPath, TextOutput& output);

}  // namespace kalvendo
