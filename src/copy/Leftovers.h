#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "copy/Landing.h"

namespace kalvendo {

// Whether the process that made a file still runs.
enum class ProcessState { kRunning, kEnded, kUnknown };

// Asks the system about a process known by its id and the time it started.
class ProcessLookup {
 public:
  virtual ~ProcessLookup() = default;
  virtual ProcessState StateOf(DWORD processId, ULONGLONG started) const = 0;
};

// The processes of this computer, as the system tells of them.
const ProcessLookup& SystemProcesses();

// In `folder` (a full path in long form ending in "\", as the system resolves it), cleans up what
// copies on this computer left when their process died without finishing, which after a power cut
// or a kill at the wrong moment is all a copy leaves (a copy that dies otherwise leaves its
// temporary file for the system to delete). Every leftover it may touch and knows what to do with
// goes in this run:
// - a backup of a destination that is another name of the file under the destination's name (a
//   put-back cut off half-way) loses that name;
// - a backup whose replacement cannot have gone through (the temporary file of the same copy is
//   still there) is put back under the destination's name when that name is free; when a file has
//   taken the name since, that file is newer than the backup, and the backup is deleted;
// - a backup whose replacement went through (no such temporary file) stays: whether the
//   destination's name then held the whole copy is not known, and the backup may hold the only
//   whole data;
// - a temporary file is deleted, and so is one that is another name of a file in the folder (a new
//   destination named, cut off before its temporary name went).
// Only regular files that are the program's own by name, computer and process are touched, opened
// as themselves: never `source` (the run's source, however it is named), never through a link,
// never a file with other names but as above, never a read-only one, never a file of a process
// that runs or cannot be asked, or of another computer. A backup that cannot be opened or put back
// stays with its temporary file, so that a later run still knows its replacement did not go
// through. This program copies one file at a time, so this process's own files are left over from
// its earlier copies.
void RemoveLeftovers(const std::wstring& folder,
                     const std::optional<BY_HANDLE_FILE_INFORMATION>& source,
                     const ProcessLookup& processes = SystemProcesses());

// The same in the folder that a copy of `source` lands in.
void RemoveLeftoversBeside(const Landing& landing, const std::wstring& source);

}  // namespace kalvendo
