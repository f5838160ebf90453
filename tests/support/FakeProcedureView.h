#pragma once

#include <string>
#include <vector>

#include "shared/ProcedureView.h"

namespace kalvendo::test {

// The window's procedure view as plain fields. Like the real path fields it refuses a path by
// their rule (TextToShow: "Invalid file name - %s") and keeps it bare; like the real boxes it
// counts a change event only when a state actually changes.
class FakeProcedureView : public ProcedureView {
 public:
  void ClearSelector() override { lines.clear(), selected = -1; }
  void AppendSelectorLine(const std::wstring& line) override { lines.push_back(line); }
  int SelectedPosition() const override { return selected; }
  void SelectPosition(int position) override;
  std::wstring SelectedLineText() const override;

  std::wstring SourcePath() const override { return source; }
  std::wstring DestinationPath() const override { return destination; }
  void SetSourcePath(const std::wstring& path) override;
  void SetDestinationPath(const std::wstring& path) override;

  bool Overwrite() const override { return overwrite; }
  void SetOverwrite(bool on) override;
  bool CreateFolder() const override { return createFolder; }
  void SetCreateFolder(bool on) override;

  void DisableSave() override { saveEnabled = false; }

  std::vector<std::wstring> lines;
  int selected = -1;
  std::wstring source;
  std::wstring destination;
  bool overwrite = true;
  bool createFolder = true;
  bool saveEnabled = false;
  int boxChanges = 0;
};

}  // namespace kalvendo::test
