#include "unattended/ProcedureByName.h"

#include <windows.h>

#include <cstdint>

#include "catalogue/ProcedureStore.h"
#include "settings/SettingsSection.h"
#include "win/PathText.h"
#include "win/SystemText.h"

namespace kalvendo {

namespace {

bool SameName(const std::wstring& line, const std::wstring& name) {
  return SameTextIgnoringCase(line, name);
}

}  // namespace

NameMatch FindByName(const std::vector<std::wstring>& names, const std::wstring& name) {
  NameMatch match;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (!SameName(names[at], name)) continue;
    if (match.kind == NameMatch::Kind::kOne) return NameMatch{NameMatch::Kind::kSeveral, -1};
    match = NameMatch{NameMatch::Kind::kOne, static_cast<int>(at) + 1};
  }
  return match;
}

std::vector<std::wstring> StoredProcedures::Names() const {
  // Where the section is missing every read would give its default, but the window's reads would
  // create the registry path on the way: an empty store is listed here without a read.
  const SettingsSection section(registryPath_);
  if (!section.MayExist()) return {};
  return ProcedureStore(section).Names();
}

CopyRequest StoredProcedures::Load(int position) const {
  const SettingsSection section(registryPath_);
  const CopyProcedure procedure = ProcedureStore(section).Read(static_cast<std::int16_t>(position));
  // As the path fields take the stored paths, source first, and give them back to the copy.
  const std::wstring source = BarePath(TextToShow(procedure.sourcePath));
  const std::wstring destination = BarePath(TextToShow(procedure.destinationPath));
  return {source, destination, procedure.overwrite, procedure.createFolder,
          ProcedureStore(section).Versions(position)};
}

}  // namespace kalvendo
