#pragma once

#include <chrono>
#include <string>

#include "copy/CopyOutcome.h"

namespace kalvendo {

// Whether a copy that ended so is tried again when the command asks for retries: its source
// changed while it was read, or could not be opened or read. Refusals and every other failure are
// not.
bool WorthTryingAgain(CopyOutcome outcome);

// Waits until the file at `path` has kept its size and last-write time for `still`, looked at four
// times a second, but no longer than ten times `still`: a source that a server writes without end
// is tried again all the same. A missing file counts as still.
void WaitUntilStill(const std::wstring& path, std::chrono::milliseconds still);

// What the console and the log add to the message of a copy that was allowed retries: after how
// many tries it ended, " (after 3 tries)", " (after 1 try)".
std::wstring TriesText(int tries);

}  // namespace kalvendo
