#pragma once

#include <windows.h>

#include <string>

#include "win/Handles.h"

namespace kalvendo::test {

// A folder whose files sit behind a layer that fails chosen calls part-way: a FUSE file system
// (tests/faults/faultfs.py) mounted from the Linux side under Wine over a new folder below
// Z:\tmp, showing a backing folder beside it. Mounting needs Wine, root, /dev/fuse and Debian's
// python3-fusepy; without them nothing is mounted and WhyNotMounted() says what is missing.
//
// Rules, one a line (the script's own help has the details); a glob matches a file's base name,
// ignoring case, and ERRNO is a Linux errno name (default EIO):
//   read GLOB fail-after BYTES [ERRNO]    write GLOB fail-after BYTES [ERRNO]
//   flip GLOB at BYTES
//   fsync|rename|unlink|truncate|create GLOB [ERRNO]
//   rename-empties GLOB
//   gone-after-write BYTES [ERRNO]        hold-read GLOB at BYTES
//   statfs-free BYTES                     delay-read GLOB MILLISECONDS
//   pass GLOB N                           (the read rules apply to the Nth read from offset 0 on)
//
// What a program meets under Wine 8 with the default EIO (measured by tests/faults):
//   read fail-after     ReadFile returns the bytes before the offset, then fails with
//                       ERROR_NOT_READY (21). CopyFileW returns TRUE with a copy cut short there.
//   write fail-after    WriteFile writes the bytes before the size, then fails with 21
//                       (ENOSPC: ERROR_DISK_FULL, 112).
//   flip                WriteFile and FlushFileBuffers report success; ReadFile then gives the
//                       byte with its bits inverted, also through a handle opened with
//                       FILE_FLAG_NO_BUFFERING, and CopyFileW copies it so and reports success.
//   fsync               FlushFileBuffers fails with 21.
//   rename              MoveFileExW and ReplaceFileW fail with ERROR_NOACCESS (998); both stay.
//   rename-empties      MoveFileExW and ReplaceFileW report success; the file under the new name
//                       is empty.
//   unlink              DeleteFileW, and closing a FILE_FLAG_DELETE_ON_CLOSE handle, report
//                       success; the file stays (Wine's server deletes and drops the error).
//   truncate            SetEndOfFile fails with 998; CreateFileW(CREATE_ALWAYS) on the file
//                       succeeds and the old content stays.
//   create              CreateFileW(CREATE_NEW) and CreateDirectoryW fail with 998.
//   gone-after-write    the write that reaches the count writes the bytes before it; then
//                       WriteFile, ReadFile (also through handles opened before), CreateFileW,
//                       GetFileAttributesW, MoveFileExW and DeleteFileW fail with 21.
//   hold-read           ReadFile waits, also the call that crosses the offset (Wine reads on
//                       after a short read within one call).
//   statfs-free         GetDiskFreeSpaceExW gives the bytes as free and as available.
// Calls that Wine's server makes (create, rename, size) and those a process makes itself (read,
// write, flush) turn an errno into these errors:
//   EIO 998 / 21, ENOSPC 112 / 112, EACCES 5 / 5, EBUSY 33 / 170, ENOTCONN 31 / 31,
//   ENODEV 433 / 31.
//
// A test that crashes leaves no mount for long: the layer unmounts itself once the process that
// made it has gone. By hand: `grep kalvendo-faults /proc/mounts`, then `umount -l <folder>`.
class FaultVolume {
 public:
  FaultVolume();
  ~FaultVolume();
  FaultVolume(const FaultVolume&) = delete;
  FaultVolume& operator=(const FaultVolume&) = delete;

  bool Mounted() const { return mounted_; }
  // Why nothing is mounted, for GTEST_SKIP.
  const std::string& WhyNotMounted() const { return whyNot_; }

  // The folder behind the faults, ending in "\".
  const std::wstring& Path() const { return path_; }
  // The same files without the faults, ending in "\": to plant files and compare them.
  const std::wstring& Backing() const { return backing_; }

  // Puts these rules in force in place of the last ones and waits until the layer has taken
  // them: every call that starts after it meets them. False (and a failure of the test) when the
  // layer refused them or did not answer.
  bool SetRules(const std::string& rules);
  bool ClearRules() { return SetRules({}); }

  // Whether a read waits at a hold-read rule now.
  bool AReadIsHeld() const;

 private:
  void Mount();
  bool ReplaceRules(const std::string& rules);

  std::wstring root_;
  std::wstring path_;
  std::wstring backing_;
  // Held open for as long as the volume lives: the layer ends itself once nobody holds it.
  UniqueHandle lifeline_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace kalvendo::test
