#pragma once

#include "copy/CopyOutcome.h"
#include "shared/Dialogs.h"
#include "shared/ProcedureView.h"
#include "shared/RunIndicators.h"

namespace kalvendo {

// Carries out the procedure shown in the view: checks the source, the destination and its
// folder, creates missing folders when allowed, copies the file and reports the outcome. Every
// error is caught and reported here; nothing escapes. An existing destination is replaced only
// once the complete copy is on disk, so a failed run never damages it. Returns the outcome that
// the message shown to the user reported.
CopyOutcome RunCopy(const ProcedureView& view, RunIndicators& indicators, Dialogs& dialogs);

}  // namespace kalvendo
