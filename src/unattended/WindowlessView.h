#pragma once

#include <string>
#include <vector>

#include "shared/ProcedureView.h"

namespace kalvendo {

// The procedure view of a run with nobody at the screen: the selector's lines and selection, the
// two paths and the two options as plain values. The paths follow the window's path fields: a
// path the field would refuse is refused with the same error, and a path is read back bare, as
// the field gives it to a copy run, so a procedure copies from and to the same files as from the
// window.
class WindowlessView : public ProcedureView {
 public:
  // The selector's lines: the placeholder at position 0, then one line per procedure.
  const std::vector<std::wstring>& Lines() const noexcept { return lines_; }

  void ClearSelector() override;
  void AppendSelectorLine(const std::wstring& line) override;
  int SelectedPosition() const override;
  void SelectPosition(int position) override;
  std::wstring SelectedLineText() const override;

  std::wstring SourcePath() const override;
  std::wstring DestinationPath() const override;
  void SetSourcePath(const std::wstring& path) override;
  void SetDestinationPath(const std::wstring& path) override;

  bool Overwrite() const override;
  void SetOverwrite(bool on) override;
  bool CreateFolder() const override;
  void SetCreateFolder(bool on) override;

  void DisableSave() override;

 private:
  std::vector<std::wstring> lines_;
  int selected_ = -1;
  std::wstring sourceText_;
  std::wstring destinationText_;
  bool overwrite_ = true;
  bool createFolder_ = true;
};

}  // namespace kalvendo
