#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace kalvendo {

// What the system tells of an open file.
std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(HANDLE file);

// What the system tells of the file at `path`, reached through any links on the way: opened for
// its attributes alone and shared with every kind of access, so that it can be asked beside any
// program that holds it. Nothing when it cannot be opened, a folder included (GetLastError says
// why).
std::optional<BY_HANDLE_FILE_INFORMATION> FactsAt(const std::wstring& path);

// The size of an open file.
std::optional<ULONGLONG> SizeOf(HANDLE file);

// The room an open file takes on its disk, which for a sparse or compressed file is less than its
// size.
std::optional<ULONGLONG> AllocatedSizeOf(HANDLE file);

// The path by which the system reaches an open file or folder, every link on the way followed,
// in long form ("\\?\C:\..." or "\\?\UNC\..."); nothing where the system cannot tell (some
// network file systems).
std::optional<std::wstring> FinalPathOf(HANDLE file);

// Renames an open file (the handle needs DELETE access) to the full path `destination`.
bool RenameOpenFile(HANDLE file, const std::wstring& destination, bool replaceExisting);

// Whether two paths compare equal as the file system compares names: without regard to case.
bool SamePath(const std::wstring& first, const std::wstring& second);

// Whether two descriptions, taken at one moment, are of one file: the same volume and file index,
// whatever its size and times. Where the volume or the file gives no number of its own (under Wine
// every tmpfs has the serial number 0 and its own file indexes from 1 up; some network servers
// give every file the index 0), the size and times must agree as well.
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
