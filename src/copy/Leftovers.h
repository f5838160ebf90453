#pragma once

#include <windows.h>

#include <string>

namespace kalvendo {

// The process that made a temporary or backup file: its computer, its process id and the time it
// started, so that a later process that got the same id does not pass for it, and a copy running
// on another computer that writes into a shared folder is never taken for a dead one here.
struct CopyMaker {
  std::wstring computer;
  DWORD processId = 0;
  ULONGLONG started = 0;  // FILETIME ticks
};

// This process, as its temporary and backup files name it.
const CopyMaker& ThisProcess();

// "~kalvendo-<computer>-<process id>-<start time>-<number>.tmp", the numbers in hexadecimal: the
// new data of a copy before it takes the destination's place.
std::wstring TemporaryName(const CopyMaker& maker, unsigned number);

// The temporary name with ".bak.<destination name>" in place of ".tmp": the old destination while
// it is being replaced. Its name says where it belongs, so that a later run can put it back.
std::wstring BackupName(const CopyMaker& maker, unsigned number,
                        const std::wstring& destinationName);

// A backup of `destination` that is still there: when the destination is missing, the backup
// holds the only copy of the old data and takes its name again; when the destination is there,
// the backup is deleted. When it cannot tell, it leaves the backup alone.
void SettleBackup(const std::wstring& backup, const std::wstring& destination);

// In `folder` (a full path ending in "\"), deletes the temporary files and settles the backups
// that copies made on this computer and left behind when their process died. Files of a process
// that still runs, files named for another computer and every other file stay. This program
// copies one file at a time, so this process's own files are left over from earlier copies.
void RemoveLeftovers(const std::wstring& folder);

}  // namespace kalvendo
