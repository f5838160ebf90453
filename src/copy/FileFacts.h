#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace kalvendo {

// What the system tells of an open file.
std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(HANDLE file);

// The size of an open file.
std::optional<ULONGLONG> SizeOf(HANDLE file);

// The path by which the system reaches an open file or folder, every link on the way followed,
// in long form ("\\?\C:\..." or "\\?\UNC\..."); nothing where the system cannot tell (some
// network file systems).
std::optional<std::wstring> FinalPathOf(HANDLE file);

// Renames an open file (the handle needs DELETE access) to the full path `destination`.
bool RenameOpenFile(HANDLE file, const std::wstring& destination, bool replaceExisting);

// Whether two paths compare equal as the file system compares names: without regard to case.
bool SamePath(const std::wstring& first, const std::wstring& second);

// Whether two descriptions are of one file. The volume serial number and file index say so on
// Windows; the size and times, which two handles of one file always share, are compared as well,
// since some file systems repeat them (under Wine every tmpfs has serial 0 and its own inode
// numbers from 1 up) and some network servers give every file the index 0.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& first, const BY_HANDLE_FILE_INFORMATION& second);

// Whether two descriptions are of one file by the volume and the file index alone, whatever
// happened to its size meanwhile: for two taken in one folder.
bool SameFileIndex(const BY_HANDLE_FILE_INFORMATION& first,
                   const BY_HANDLE_FILE_INFORMATION& second);

// Whether two descriptions taken in one folder are of one file, whatever happened to its name and
// times in between: the same volume, file index and size.
bool SameFileInFolder(const BY_HANDLE_FILE_INFORMATION& first,
                      const BY_HANDLE_FILE_INFORMATION& second);

}  // namespace kalvendo
