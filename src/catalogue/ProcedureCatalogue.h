#pragma once

#include <cstdint>

#include "catalogue/CopyProcedure.h"
#include "catalogue/ProcedureStore.h"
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
      : store_(section), view_(view), dialogs_(dialogs) {}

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
  ProcedureStore store_;
  ProcedureView& view_;
  Dialogs& dialogs_;
  std::int16_t procedureCount_ = 0;
};

}  // namespace kalvendo
