#pragma once

#include <optional>
#include <string_view>

#include "unattended/Outcomes.h"

namespace kalvendo {

// The event that a run without a window writes to the Application log under the source
// "Kalvendo", so that Event Viewer and whatever watches the log see a night that failed: an error
// for a run that made no copy (codes 1 to 6), a warning for a copy whose log could not be written
// (8). A run that copied, and one given wrong arguments, write none.
struct RunEvent {
  unsigned short type;  // EVENTLOG_ERROR_TYPE or EVENTLOG_WARNING_TYPE
  unsigned long id;     // its text in the program's message table (Events.mc)
};
std::optional<RunEvent> EventOf(ExitCode code);

// Writes the event of a run that ended with `code`, if it has one, with the outcome's word, the
// procedure's name and the run's message as its strings. Whether it could be written changes
// nothing: the run's outcome and exit code stay what they were.
void ReportRun(ExitCode code, std::wstring_view word, std::wstring_view procedure,
               std::wstring_view message);

}  // namespace kalvendo
