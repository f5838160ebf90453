#pragma once

#include <string>

#include "copy/CopyOutcome.h"
#include "shared/Dialogs.h"
#include "shared/RunIndicators.h"

namespace kalvendo {

// What one run copies: a procedure's source, its destination and its two options, as the window's
// fields and boxes show them when Copy is pressed (saved or not), or as the store holds them for a
// run with no window.
struct CopyRequest {
  std::wstring source;
  std::wstring destination;
  bool overwrite = false;
  bool createFolder = false;
  // Replaced destinations kept as versions, 0 for none (the procedure's "Verzije").
  int keepVersions = 0;
};

// How a run ended, and the text of the box that told the user so.
struct CopyResult {
  CopyOutcome outcome = CopyOutcome::kFailed;
  std::wstring message;
};

// Carries out a copy as the Copy command does: checks the source, the destination and its folder,
// creates missing folders when allowed, copies the file and reports the outcome in a box. Every
// error is caught and reported here; nothing escapes. An existing destination is replaced only
// once the complete copy is on disk and proven, so a failed run never damages it. The request is
// taken as it is when the run begins.
CopyResult RunCopy(const CopyRequest& request, RunIndicators& indicators, Dialogs& dialogs);

}  // namespace kalvendo
