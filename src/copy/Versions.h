#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copy/OwnFile.h"

namespace kalvendo {

// The name under which a replaced destination stays as a version: its name with the local time of
// the replacement before its extension, "baza 2026-12-18 020004.gdb", so that it opens with its
// program and versions sort by time. A name without an extension takes the time at its end.
std::wstring VersionName(std::wstring_view destinationName, const SYSTEMTIME& replaced);

// Whether `name` is shaped as a version of the destination `destinationName` (VersionName's shape,
// letter case ignored). The shape alone makes no file the program's own: see VersionList.
bool IsVersionName(std::wstring_view name, std::wstring_view destinationName);

// One version the program made, as its list records it: the version's name and what made the file
// itself then, its volume, file index and size.
struct RecordedVersion {
  std::wstring name;
  DWORD volume = 0;
  ULONGLONG index = 0;
  ULONGLONG size = 0;

  friend bool operator==(const RecordedVersion&, const RecordedVersion&) = default;
};

// The list's text, one version a line, oldest first: "<volume> <file index> <size> <name>", the
// numbers in hexadecimal, and back. Lines that do not read so are left out.
std::string VersionListText(const std::vector<RecordedVersion>& versions);
std::vector<RecordedVersion> ReadVersionList(std::string_view text);

// The versions of one destination that this program made, kept by the list
// "~kalvendo-versions.<destination name>" in the destination's folder. Only a file the list names
// that is still the very file recorded there (the same volume, file index and size), a regular
// file reached by that name (no link, no folder), not read-only and without other names, is ever
// deleted; a file that merely looks like a version is the user's, and so is a recorded version
// that changed since (it leaves the list, untouched).
class VersionList {
 public:
  // `folder` is a full path in long form ending in "\", as the system resolves it.
  VersionList(std::wstring folder, std::wstring destinationName);

  // Whether the destination's list and versions can be named in this folder at all (the longest
  // name a file system takes is 255 characters).
  bool Nameable() const;

  // Gives `old`, the replaced destination, a version name of `replaced`'s time, or of a second or
  // a few later where a version of that second is there already (so that the names keep the
  // versions' order), and records it. False leaves the file under its own name.
  bool Keep(OwnFile& old, const SYSTEMTIME& replaced);

  // Deletes the oldest versions beyond the newest `keep`.
  void Prune(int keep);

 private:
  std::vector<RecordedVersion> Read() const;
  bool Write(const std::vector<RecordedVersion>& versions) const;

  std::wstring folder_;
  std::wstring destinationName_;
  std::wstring listPath_;
};

}  // namespace kalvendo
