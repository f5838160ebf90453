#include "unattended/LogLine.h"

#include <cwchar>
#include <iterator>

namespace kalvendo {

namespace {

std::wstring Field(std::wstring_view text) {
  std::wstring field(text);
  for (wchar_t& c : field) {
    if (c < L' ') c = L' ';
  }
  return field;
}

}  // namespace

std::wstring LogLine(const CalendarTime& localTime, std::wstring_view procedure,
                     std::wstring_view outcome, std::wstring_view message) {
  wchar_t stamp[32];
  std::swprintf(stamp, std::size(stamp), L"%04u-%02u-%02u %02u:%02u:%02u", localTime.year,
                localTime.month, localTime.day, localTime.hour, localTime.minute, localTime.second);
  return std::wstring(stamp) + L"\t" + Field(procedure) + L"\t" + Field(outcome) + L"\t" +
         Field(message);
}

}  // namespace kalvendo
