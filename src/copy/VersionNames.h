#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/CalendarTime.h"

namespace kalvendo {

// The names of the versions of a destination and the text of the list that records them, written
// and read back. Both come from a folder that the user and other programs also write, so they ask
// nothing of the system but how it compares names and writes UTF-8 (SystemText.h).

// The name under which a replaced destination stays as a version: its name with the local time of
// the replacement before its extension, "baza 2026-12-18 020004.gdb", so that it opens with its
// program and versions sort by time. A name without an extension takes the time at its end.
std::wstring VersionName(std::wstring_view destinationName, const CalendarTime& replaced);

// Whether `name` is shaped as a version of the destination `destinationName` (VersionName's shape,
// letter case ignored). The shape alone makes no file the program's own: see VersionList.
bool IsVersionName(std::wstring_view name, std::wstring_view destinationName);

// One version the program made, as its list records it: the version's name and what made the file
// itself then, its volume, file index and size.
struct RecordedVersion {
  std::wstring name;
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;

  friend bool operator==(const RecordedVersion&, const RecordedVersion&) = default;
};

// The list's text, one version a line, oldest first: "<volume> <file index> <size> <name>", the
// numbers in hexadecimal, the name in UTF-8, and back. Lines that do not read so, and names that
// are no single entry of a folder, are left out.
std::string VersionListText(const std::vector<RecordedVersion>& versions);
std::vector<RecordedVersion> ReadVersionList(std::string_view text);

}  // namespace kalvendo
