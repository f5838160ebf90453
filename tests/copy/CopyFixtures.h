#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "copy/CopyNames.h"
#include "copy/CopyOutcome.h"
#include "support/Links.h"
#include "support/LinuxSide.h"
#include "support/Waiting.h"
#include "win/Handles.h"

namespace kalvendo::test {

// A folder on another volume than the temporary folder, ending in "\": under Wine the Linux
// /dev/shm, a tmpfs. Nothing where no such folder is known.
std::optional<std::wstring> OtherVolumeRoot();

// A folder made a volume of its own with little room: a tmpfs of `bytes` bytes (a multiple of
// 4096) that holds at most `files` files and folders, itself included, mounted over the empty
// folder from the Linux side and taken away again at the end. Mounting needs root under Wine;
// elsewhere, or without the right, nothing is mounted.
class SmallVolume {
 public:
  SmallVolume(std::wstring folder, ULONGLONG bytes, int files);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::wstring folder_;
  ULONGLONG bytes_ = 0;
  bool mounted_ = false;
};

// The durable copy's helper program, started with `arguments`: "<source> <destination>" makes it
// copy and end with 0 on success, "--wait" makes it wait until it is killed. It is killed at the
// end when it still runs.
class CopyProcess {
 public:
  explicit CopyProcess(const std::wstring& arguments);
  ~CopyProcess();
  CopyProcess(const CopyProcess&) = delete;
  CopyProcess& operator=(const CopyProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  bool Running() const;
  // The process as its temporary and backup files name it.
  CopyMaker Maker() const;
  // Kills it as a power cut or the task manager would: it gets no chance to clean up. True when it
  // was still running.
  bool Kill();
  // Waits until it ends by itself and gives its exit code.
  DWORD Wait();

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
};

// The durable copy to where a copy to `destination` lands, as a run finds it; kFailed where it
// lands nowhere.
CopyOutcome CopyTo(const std::wstring& source, const std::wstring& destination, int versions = 0);

// The size of a file, or nothing when it cannot be read.
std::optional<ULONGLONG> SizeOf(const std::wstring& path);

// Writes a file of `mebibytes` MiB of varied bytes.
void WriteLargeFile(const std::wstring& path, int mebibytes);

}  // namespace kalvendo::test
