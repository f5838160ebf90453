#include "catalogue/ProcedureCatalogue.h"

#include <limits>
#include <string_view>

#include "settings/WholeNumber.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

constexpr wchar_t kDefaultSourcePrefix[] = L"Fajl1 procedure ";
constexpr wchar_t kDefaultDestinationPrefix[] = L"Fajl2 procedure ";

constexpr wchar_t kLimitReached[] = L"Dostignut je najveci broj procedura!";

}  // namespace

void ProcedureCatalogue::LoadProcedureList() {
  // A stored count outside 16 bits keeps its low 16 bits, read as signed.
  procedureCount_ = store_.Count();
  view_.ClearSelector();
  view_.AppendSelectorLine(kPlaceholderLine);
  for (int n = 1; n <= procedureCount_; ++n) view_.AppendSelectorLine(store_.Name(n));
  view_.SelectPosition(0);
}

void ProcedureCatalogue::LoadSelectedProcedure() {
  // The placeholder (0) and no selection (-1) read values that are never written, so they show
  // empty paths and clear boxes.
  const auto procedure = store_.Read(static_cast<std::int16_t>(view_.SelectedPosition()));
  view_.SetSourcePath(procedure.sourcePath);
  view_.SetDestinationPath(procedure.destinationPath);
  view_.SetOverwrite(procedure.overwrite);
  view_.SetCreateFolder(procedure.createFolder);
}

void ProcedureCatalogue::SaveCurrentProcedure() {
  const int i = view_.SelectedPosition();
  if (i <= 0) return;
  CopyProcedure procedure;
  procedure.index = static_cast<std::int16_t>(i);
  procedure.name = view_.SelectedLineText();
  procedure.sourcePath = view_.SourcePath();
  procedure.destinationPath = view_.DestinationPath();
  procedure.overwrite = view_.Overwrite();
  procedure.createFolder = view_.CreateFolder();
  store_.Write(procedure);
  view_.DisableSave();
}

bool ProcedureCatalogue::AddProcedure() {
  if (procedureCount_ == std::numeric_limits<std::int16_t>::max()) {
    dialogs_.ShowError(kLimitReached);
    return false;
  }
  const std::wstring name = dialogs_.Prompt(L"Unesite ime procedure", L"Procedura:", L"", false);
  if (TrimControls(name).empty()) return false;

  // A count of zero or below means no procedures: the new one is the first.
  const auto n = static_cast<std::int16_t>(procedureCount_ <= 0 ? 1 : procedureCount_ + 1);
  procedureCount_ = n;
  view_.AppendSelectorLine(name);
  view_.SelectPosition(n);
  view_.SetSourcePath(kDefaultSourcePrefix + NumberText(n));
  view_.SetDestinationPath(kDefaultDestinationPrefix + NumberText(n));
  view_.SetOverwrite(true);
  view_.SetCreateFolder(true);
  SaveCurrentProcedure();
  // The count is written last, so it never covers a procedure whose values are missing.
  store_.StoreCount(n);
  return true;
}

void ProcedureCatalogue::RenameProcedure() {
  // Rename is offered only while a procedure is selected; the placeholder is never stored.
  const int i = view_.SelectedPosition();
  if (i <= 0) return;
  const std::wstring current = view_.SelectedLineText();
  const std::wstring name = dialogs_.Prompt(L"Ime nove procedure", L"Procedura:", current, false);
  if (name == current) return;
  store_.StoreName(i, name);
  LoadProcedureList();
  view_.SelectPosition(i);
}

}  // namespace kalvendo
