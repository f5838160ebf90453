#pragma once

#include <string>
#include <vector>

#include "copy/CopyRun.h"

namespace kalvendo {

// Where the procedure of a name stands in the list, or that no procedure or several bear it.
struct NameMatch {
  enum class Kind { kOne, kNone, kSeveral };
  Kind kind = Kind::kNone;
  int position = -1;  // kOne: the procedure's index, as its position in the window's list

  friend bool operator==(const NameMatch&, const NameMatch&) = default;
};

// Looks `name` up among the procedures' names (the first is procedure 1), comparing code unit by
// code unit with the letter case ignored, as Windows compares file names.
NameMatch FindByName(const std::vector<std::wstring>& names, const std::wstring& name);

// The stored procedures as the window lists and loads them, read without changing the store: no
// key is created, not even the registry path that the window's first read creates. Store errors
// are thrown as the window meets them, with the same texts.
class StoredProcedures {
 public:
  explicit StoredProcedures(std::wstring registryPath) : registryPath_(std::move(registryPath)) {}

  // The procedures' names, as the window's list shows them after its placeholder line.
  std::vector<std::wstring> Names() const;
  // The procedure at this position of the list, as choosing it in the window loads it into the
  // fields and the Copy button reads it from there: the paths by the path fields' rule (a path a
  // field refuses is refused with its error, a path is read back bare), the two options, and the
  // versions it keeps.
  CopyRequest Load(int position) const;

 private:
  std::wstring registryPath_;
};

}  // namespace kalvendo
