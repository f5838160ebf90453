#pragma once

namespace kalvendo {

// A moment as a calendar and a clock show it (the fields of the system's SYSTEMTIME that the
// program writes into names and lines), for the text that tells it and asks nothing of the system.
struct CalendarTime {
  unsigned year = 0;
  unsigned month = 0;
  unsigned day = 0;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
};

}  // namespace kalvendo
