#pragma once

#include <cstdint>

#include "catalogue/CopyProcedure.h"
#include "settings/SettingsSection.h"
#include "shared/Dialogs.h"
#include "shared/ProcedureView.h"

namespace kalvendo {

inline constexpr wchar_t kPlaceholderLine[] = L"< izaberite proceduru za kopiranje >";

// The copy procedures kept in the settings section and shown in the window's procedure view.
// Store errors end an operation at the failing access; values written before it stay written.
class ProcedureCatalogue {
 public:
  ProcedureCatalogue(const SettingsSection& section, ProcedureView& view, Dialogs& dialogs)
      : section_(section), view_(view), dialogs_(dialogs) {}

  // How many procedures exist, as loaded from "BrojProcedura" and grown by AddProcedure.
  std::int16_t ProcedureCount() const noexcept { return procedureCount_; }

  // Fills the selector: the placeholder, then every procedure's name; selects the placeholder.
  void LoadProcedureList();
  // Shows the stored values of the selected position in the path fields and option boxes.
  void LoadSelectedProcedure();
  // Writes the shown values under the selected position and disables Save; nothing for the
  // placeholder or no selection.
  void SaveCurrentProcedure();
  // Asks for a name and adds a procedure with the default values; false when nothing was added.
  bool AddProcedure();
  // Asks for a new name of the selected procedure and stores it.
  void RenameProcedure();

 private:
  // Reads the two paths and two options of procedure `index` (not its name).
  CopyProcedure ReadProcedure(std::int16_t index) const;
  // Writes the five values of the procedure, name first, one store access each.
  void WriteProcedure(const CopyProcedure& procedure) const;

  const SettingsSection& section_;
  ProcedureView& view_;
  Dialogs& dialogs_;
  std::int16_t procedureCount_ = 0;
};

}  // namespace kalvendo
