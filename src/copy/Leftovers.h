#pragma once

#include <windows.h>

#include <string>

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
// is all a copy leaves (a copy that dies otherwise leaves its temporary file for the system to
// delete):
// - a temporary file is deleted;
// - a backup of a destination is put back under the destination's name when its replacement cannot
//   have gone through (the temporary file of the same copy is still there) and the name is free;
//   when the replacement went through (no such temporary file), the backup is deleted.
// Only regular files that are the program's own by name, computer and process are touched, opened
// as themselves: never through a link, never a file with other names (hard links), never a
// read-only one, never a file of a process that runs or cannot be asked, or of another computer.
// This program copies one file at a time, so this process's own files are left over from its
// earlier copies.
void RemoveLeftovers(const std::wstring& folder,
                     const ProcessLookup& processes = SystemProcesses());

// The same in the folder that a copy to `destination` lands in; nothing when that folder cannot
// be reached.
void RemoveLeftoversBeside(const std::wstring& destination);

}  // namespace kalvendo
