#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kalvendo {

// One line of the run log, its four fields separated by tabs: the local time as
// "YYYY-MM-DD hh:mm:ss", the procedure's name as given, the outcome's word and the message. A
// control character inside a field (a tab, a line end) is written as a blank, so that every run
// stays one line of four fields.
std::wstring LogLine(const SYSTEMTIME& localTime, std::wstring_view procedure,
                     std::wstring_view outcome, std::wstring_view message);

// Appends the line and a line end (CR LF) to the file in UTF-8, which Notepad, PowerShell and
// Excel read without being told; a new or empty file starts with the UTF-8 byte order mark. The
// line is written with one call at the end of the file, so runs that end at the same moment do
// not mix their lines. Returns false when the file could not be opened or written.
bool AppendToLog(const std::wstring& path, const std::wstring& line);

}  // namespace kalvendo
