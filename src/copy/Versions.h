#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "copy/OwnFile.h"
#include "copy/VersionNames.h"

namespace kalvendo {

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
