#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/Handles.h"

namespace kalvendo {

// A file that this program made, opened by its name as itself, for the one thing the program
// does to its own files: delete them, or give a backup its destination's name again. Open gives
// nothing unless the name is a regular file (no folder, no link or other reparse point) that the
// system reaches by exactly that path, so a link planted under the name is never followed to the
// file it names, and unless the file is not read-only: the program makes no read-only file, so one
// is not its own as it left it. While it is open nobody else may rename or delete the file.
class OwnFile {
 public:
  // `path` is a full path in long form, in the folder as the system resolves it.
  static std::optional<OwnFile> Open(const std::wstring& path);

  const BY_HANDLE_FILE_INFORMATION& Info() const { return info_; }
  // Another name (hard link) of the file is somebody's file too: such a file is not only ours.
  bool HasOtherNames() const { return info_.nNumberOfLinks > 1; }

  // Deletes the file's name as its handle closes; a file with other names keeps its data under
  // them.
  bool Delete();

  // Gives the file the name `destination` (in the same folder) when no file has that name, not
  // even a link that leads nowhere, and takes its own name away. False leaves everything as it is.
  bool MoveToFreeName(const std::wstring& destination);

  // Gives the file the name `destination` (in the same folder) in place of the file that has it,
  // which the caller knows to be its own.
  bool MoveOver(const std::wstring& destination);

 private:
  OwnFile(UniqueHandle handle, std::wstring path, const BY_HANDLE_FILE_INFORMATION& info)
      : handle_(std::move(handle)), path_(std::move(path)), info_(info) {}

  UniqueHandle handle_;
  std::wstring path_;
  BY_HANDLE_FILE_INFORMATION info_;
};

// What the system tells of the regular file that has the name `path` itself (a full path in long
// form), asked of the name and not of a file that a link there names; nothing for a folder, a link
// or a name that cannot be opened.
std::optional<BY_HANDLE_FILE_INFORMATION> FactsOfName(const std::wstring& path);

// Marks an open file to be deleted when its last handle closes (or clears the mark), as a
// program's own temporary file is: the system then removes it even when the program dies.
bool MarkForDeletion(HANDLE file, bool deleted);

// Closes a handle whose file is marked for deletion. Under Wine the file is then freed on this
// thread: see the definition.
void CloseDeleted(UniqueHandle file);

}  // namespace kalvendo
