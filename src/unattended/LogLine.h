#pragma once

#include <string>
#include <string_view>

#include "win/CalendarTime.h"

namespace kalvendo {

// One line of the run log, its four fields separated by tabs: the local time as
// "YYYY-MM-DD hh:mm:ss", the procedure's name as given, the outcome's word and the message. A
// control character inside a field (a tab, a line end) is written as a blank, so that every run
// stays one line of four fields, whatever a name or message holds.
std::wstring LogLine(const CalendarTime& localTime, std::wstring_view procedure,
                     std::wstring_view outcome, std::wstring_view message);

}  // namespace kalvendo
