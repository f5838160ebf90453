#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/Handles.h"

namespace kalvendo {

// What tells one state of a file's content from a later one, read through its open handle: its
// size, its last-write time, its change time and, where the file system keeps a change journal
// (NTFS), the number of the journal's last entry about the file. A writer can set the last-write
// time back (utime, SetFileTime); setting it moves the change time, and every write moves the
// journal's number, which no program sets.
struct ContentStamp {
  ULONGLONG size = 0;
  FILETIME lastWrite{};
  std::optional<LONGLONG> changeTime;
  std::optional<LONGLONG> journalNumber;
};

// Whether two stamps of one file tell one state of its content: every part the same, a part that
// one stamp has and the other lacks counting as a change.
bool SameContent(const ContentStamp& before, const ContentStamp& after);

// The source of a copy, open for the whole copy: what is read is what was checked, and its stamp
// taken before the first read tells whether it changed before the last.
struct SourceFile {
  UniqueHandle handle;
  std::wstring path;
  BY_HANDLE_FILE_INFORMATION info{};
  ULONGLONG size = 0;
  ContentStamp stamp{};

  // Whether the file's stamp, read now, is the one it had when it was opened.
  bool Unchanged() const;

  // Whether the open `file` is the source itself, or the file at `path` is, however it is reached:
  // asked of the file system, whatever the path says.
  bool IsFile(HANDLE file) const;
  bool IsAt(const std::wstring& otherPath) const;
};

// Opens the file for reading, shared as the system's own copy shares it; nothing when it cannot be
// opened and told about.
std::optional<SourceFile> OpenSource(const std::wstring& path);

}  // namespace kalvendo
