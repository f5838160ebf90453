#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/Handles.h"

namespace kalvendo {

// What tells one state of a file's content from a later one, read through its open handle: its
// size, its last-write time and, where the file system keeps a change journal (NTFS), the number
// of the journal's last entry about the file, which every write moves on.
struct ContentStamp {
  ULONGLONG size = 0;
  FILETIME lastWrite{};
  std::optional<LONGLONG> journalNumber;
};

// The source of a copy, open for the whole copy: what is read is what was checked, and its stamp
// taken before the first read tells whether it changed before the last.
struct SourceFile {
  UniqueHandle handle;
  BY_HANDLE_FILE_INFORMATION info{};
  ULONGLONG size = 0;
  ContentStamp stamp{};

  // Whether the file's stamp, read now, is the one it had when it was opened.
  bool Unchanged() const;
};

// Opens the file for reading, shared as the system's own copy shares it; nothing when it cannot be
// opened and told about.
std::optional<SourceFile> OpenSource(const std::wstring& path);

}  // namespace kalvendo
