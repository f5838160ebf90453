#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvendo {

// The names of the program's temporary and backup files, written and read back. They ask nothing
// of the system but how it compares names (SystemText.h): a folder that other computers and
// programs also write may hold any name.

// The process that made a temporary or backup file: its computer, its process id and the time it
// started, so that a later process that got the same id does not pass for it, and a copy running
// on another computer that writes into a shared folder is never taken for a dead one here.
struct CopyMaker {
  std::wstring computer;  // as ComputerLabel writes it
  std::uint32_t processId = 0;
  std::uint64_t started = 0;  // FILETIME ticks
};

// A computer's name as the file names carry it. The full DNS host name tells computers apart that
// the 15-character NetBIOS name would not ("ACCOUNTING-PC-01" and "-02"). Letters, digits and "-"
// stay; any other character becomes "_" and its code in four hexadecimal digits, so every
// character is safe in a file name and no two names read alike. A label over 64 characters keeps
// its first 47 and ends in "_" and a hash of the whole name.
std::wstring ComputerLabel(std::wstring_view hostName);

// A 64-bit hash of a name, its letters a to z taken as capitals (FNV-1a over the UTF-16 code
// units): for names that must be short and alike for one file however it is written.
std::uint64_t HashOfName(std::wstring_view name);

// "~kalvendo-<computer>-<process id>-<start time>-<number>.tmp", the numbers in hexadecimal: the
// new data of a copy before it takes the destination's place.
std::wstring TemporaryName(const CopyMaker& maker, unsigned number);

// The temporary name with ".bak.<destination name>" in place of ".tmp": the old destination while
// it is being replaced. Its name says where it belongs, so that a later run can put it back.
std::wstring BackupName(const CopyMaker& maker, unsigned number,
                        const std::wstring& destinationName);

// A name read back as TemporaryName or BackupName wrote it.
struct CopyName {
  CopyMaker maker;
  unsigned number = 0;
  std::wstring destinationName;  // empty for a temporary file

  bool IsBackup() const { return !destinationName.empty(); }
};

// The name read back when a process of `computer` (compared without regard to case) wrote it;
// nothing for any other name. The fields are counted, so a computer whose label is ours followed
// by "-" and more cannot pass for ours.
std::optional<CopyName> ReadCopyName(std::wstring_view name, std::wstring_view computer);

}  // namespace kalvendo
