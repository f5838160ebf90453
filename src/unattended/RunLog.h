#pragma once

#include <span>
#include <string>

namespace kalvendo {

// Appends the line and a line end (CR LF) to the file in UTF-8, which Notepad, PowerShell and
// Excel read without being told; a new or empty file starts with the UTF-8 byte order mark. Runs
// that log at the same moment take turns (a lock on the file that every run of the program
// takes), so each line arrives whole and after the one before it, which the run reads back.
//
// A log that is one of the files `notThese` names (the procedure's source and destination), as
// the file system tells it and however the paths are written, is not written: a line appended to
// it would change the data the run has just copied, or make a source where there was none. That
// holds also for a log that this run would create where one of those paths leads through a link
// to nothing: it is made, found to be that file, and deleted again.
//
// Returns false when the line could not be written whole, or was not written for that reason.
bool AppendToLog(const std::wstring& path, const std::wstring& line,
                 std::span<const std::wstring> notThese = {});

}  // namespace kalvendo
