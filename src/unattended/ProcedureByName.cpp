#include "unattended/ProcedureByName.h"

#include <windows.h>

#include "catalogue/ProcedureCatalogue.h"
#include "settings/SettingsSection.h"
#include "unattended/Windowless.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

bool SameName(const std::wstring& line, const std::wstring& name) {
  return ::CompareStringOrdinal(line.c_str(), static_cast<int>(line.size()), name.c_str(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

NameMatch FindByName(const std::vector<std::wstring>& lines, const std::wstring& name) {
  NameMatch match;
  for (std::size_t position = 1; position < lines.size(); ++position) {
    if (!SameName(lines[position], name)) continue;
    if (match.kind == NameMatch::Kind::kOne) return NameMatch{NameMatch::Kind::kSeveral, -1};
    match = NameMatch{NameMatch::Kind::kOne, static_cast<int>(position)};
  }
  return match;
}

bool StoredProcedures::SectionExists() const {
  HKEY key = nullptr;
  const std::wstring path = registryPath_ + L"\\" + kSectionName;
  const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  const UniqueKey section(status == ERROR_SUCCESS ? key : nullptr);
  // A section that is there but may not be read is left to the catalogue, which reports it.
  return status != ERROR_FILE_NOT_FOUND;
}

void StoredProcedures::List(WindowlessView& view) const {
  // Where the section is missing every read would give its default, but the window's reads would
  // create the registry path on the way: an empty store is listed here without a read.
  if (!SectionExists()) {
    view.ClearSelector();
    view.AppendSelectorLine(kPlaceholderLine);
    view.SelectPosition(0);
    return;
  }
  const SettingsSection section(registryPath_);
  WindowlessDialogs dialogs;
  ProcedureCatalogue(section, view, dialogs).LoadProcedureList();
}

void StoredProcedures::Load(WindowlessView& view, int position) const {
  const SettingsSection section(registryPath_);
  WindowlessDialogs dialogs;
  view.SelectPosition(position);
  ProcedureCatalogue(section, view, dialogs).LoadSelectedProcedure();
}

}  // namespace kalvendo
