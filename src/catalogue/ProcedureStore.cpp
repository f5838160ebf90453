/*
 * Maps each procedure to separate values of the settings section, named by a fixed prefix and the
 * procedure's number. The class holds only a reference to that section, so the section must
 * outlive it. The count and the numbered values are written by separate calls, and Names trusts
 * the count alone: a procedure numbered above it stays unlisted even when its values are stored.
 */
#include "catalogue/ProcedureStore.h"

#include <string_view>

#include "settings/WholeNumber.h"

namespace kalvendo {

namespace {

constexpr wchar_t kCountName[] = L"BrojProcedura";
constexpr wchar_t kNamePrefix[] = L"Procedura";
constexpr wchar_t kSourcePrefix[] = L"IzFajl";
constexpr wchar_t kDestinationPrefix[] = L"UFajl";
constexpr wchar_t kOverwritePrefix[] = L"PrepisiAkoPostoji";
constexpr wchar_t kCreateFolderPrefix[] = L"KreirajDirektorijum";
constexpr wchar_t kVersionsPrefix[] = L"Verzije";

std::wstring ValueName(std::wstring_view prefix, int index) {
  return std::wstring(prefix) + NumberText(index);
}

}  // namespace

std::int16_t ProcedureStore::Count() const {
  // 65537 becomes 1, and 40000 becomes -25536, for which Names returns an empty list.
  return static_cast<std::int16_t>(section_.LoadNumber(kCountName, 0));
}

void ProcedureStore::StoreCount(std::int16_t count) const {
  section_.StoreNumber(kCountName, count);
}

std::wstring ProcedureStore::Name(int index) const {
  return section_.LoadText(ValueName(kNamePrefix, index), L"");
}

void ProcedureStore::StoreName(int index, const std::wstring& name) const {
  section_.StoreText(ValueName(kNamePrefix, index), name);
}

std::vector<std::wstring> ProcedureStore::Names() const {
  std::vector<std::wstring> names;
  const std::int16_t count = Count();
  // The counter is wider than the count: a 16-bit one could not pass 32767, and the loop would not
  // end there.
  for (int n = 1; n <= count; ++n) names.push_back(Name(n));
  return names;
}

CopyProcedure ProcedureStore::Read(std::int16_t index) const {
  // The name stays empty here, so handing this result to Write unchanged would store an empty name
  // over the real one.
  CopyProcedure procedure;
  procedure.index = index;
  procedure.sourcePath = section_.LoadText(ValueName(kSourcePrefix, index), L"");
  procedure.destinationPath = section_.LoadText(ValueName(kDestinationPrefix, index), L"");
  procedure.overwrite = section_.LoadNumber(ValueName(kOverwritePrefix, index), 0) == 1;
  procedure.createFolder = section_.LoadNumber(ValueName(kCreateFolderPrefix, index), 0) == 1;
  return procedure;
}

void ProcedureStore::Write(const CopyProcedure& procedure) const {
  const int i = procedure.index;
  section_.StoreText(ValueName(kNamePrefix, i), procedure.name);
  section_.StoreText(ValueName(kSourcePrefix, i), procedure.sourcePath);
  section_.StoreText(ValueName(kDestinationPrefix, i), procedure.destinationPath);
  section_.StoreNumber(ValueName(kOverwritePrefix, i), procedure.overwrite ? 1 : 0);
  section_.StoreNumber(ValueName(kCreateFolderPrefix, i), procedure.createFolder ? 1 : 0);
}

int ProcedureStore::Versions(int index) const {
  // Limited in 32 bits, not cut to 16 as Count does: 65537 gives 99, not 1, and -5 gives 0.
  const std::int32_t stored = section_.LoadNumber(ValueName(kVersionsPrefix, index), 0);
  // More versions kept than asked for costs room, fewer would cost a version someone counts on.
  return stored <= 0 ? 0 : stored > kMostVersions ? kMostVersions : static_cast<int>(stored);
}

}  // namespace kalvendo
