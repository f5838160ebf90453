#pragma once

#include <string>

namespace kalvendo {

// What the catalogue needs of the window: the procedure selector, the two path fields, the two
// option boxes and the Save command.
class ProcedureView {
 public:
  virtual ~ProcedureView() = default;

  virtual void ClearSelector() = 0;
  virtual void AppendSelectorLine(const std::wstring& line) = 0;
  // The selected position: 0 is the placeholder line, -1 means nothing is selected.
  virtual int SelectedPosition() const = 0;
  // Selecting from code raises no close-up.
  virtual void SelectPosition(int position) = 0;
  virtual std::wstring SelectedLineText() const = 0;

  // The bare paths, without the quotes a path field may show around them.
  virtual std::wstring SourcePath() const = 0;
  virtual std::wstring DestinationPath() const = 0;
  // Setting a path may be refused with the error "Invalid file name - %s"; the field then keeps
  // its previous text.
  virtual void SetSourcePath(const std::wstring& path) = 0;
  virtual void SetDestinationPath(const std::wstring& path) = 0;

  // Setting a box to a different state raises its change event; setting the same state does not.
  virtual bool Overwrite() const = 0;
  virtual void SetOverwrite(bool on) = 0;
  virtual bool CreateFolder() const = 0;
  virtual void SetCreateFolder(bool on) = 0;

  virtual void DisableSave() = 0;
};

}  // namespace kalvendo
