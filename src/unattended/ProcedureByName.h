#pragma once

#include <string>
#include <vector>

#include "unattended/WindowlessView.h"

namespace kalvendo {

// Where the procedure of a name stands in the list, or that no procedure or several bear it.
struct NameMatch {
  enum class Kind { kOne, kNone, kSeveral };
  Kind kind = Kind::kNone;
  int position = -1;  // kOne: the procedure's position in the list (its index)

  friend bool operator==(const NameMatch&, const NameMatch&) = default;
};

// Looks `name` up among the selector's lines (the placeholder at position 0 is no procedure),
// comparing code unit by code unit with the letter case ignored, as Windows compares file names.
NameMatch FindByName(const std::vector<std::wstring>& lines, const std::wstring& name);

// The stored procedures as the window lists and loads them, read without changing the store: no
// key is created, not even the registry path that the window's first read creates. Store errors
// are thrown as the window meets them, with the same texts.
class StoredProcedures {
 public:
  explicit StoredProcedures(std::wstring registryPath) : registryPath_(std::move(registryPath)) {}

  // Fills the view's selector as the window's list is filled: the placeholder, then every name.
  void List(WindowlessView& view) const;
  // Selects the position and loads that procedure's paths and options into the view, as
  // choosing it in the window's list does.
  void Load(WindowlessView& view, int position) const;

 private:
  bool SectionExists() const;

  std::wstring registryPath_;
};

}  // namespace kalvendo
