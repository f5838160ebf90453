#include "unattended/ProcedureByName.h"

#include <windows.h>

#include "catalogue/ProcedureCatalogue.h"
#include "settings/SettingsSection.h"
#include "unattended/Windowless.h"
#include "win/Handles.h"
#include "win/PathText.h"

namespace kalvendo {

namespace {

bool SameName(const std::wstring& line, const std::wstring& name) {
  return ::CompareStringOrdinal(line.c_str(), static_cast<int>(line.size()), name.c_str(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// The window's procedure view with nobody at the screen: the list's lines and selection, the two
// paths as the path fields show them, and the two options, as plain values.
class WindowlessView : public ProcedureView {
 public:
  const std::vector<std::wstring>& Lines() const noexcept { return lines_; }
  // Selects a procedure found in an earlier listing, without listing again.
  void SelectProcedure(int position) { selected_ = position; }
  CopyRequest Request() const {
    return {SourcePath(), DestinationPath(), Overwrite(), CreateFolder()};
  }

  void ClearSelector() override {
    lines_.clear();
    selected_ = -1;
  }
  void AppendSelectorLine(const std::wstring& line) override { lines_.push_back(line); }
  int SelectedPosition() const override { return selected_; }
  void SelectPosition(int position) override {
    selected_ = position >= 0 && position < static_cast<int>(lines_.size()) ? position : -1;
  }
  std::wstring SelectedLineText() const override {
    return selected_ >= 0 ? lines_[static_cast<std::size_t>(selected_)] : std::wstring();
  }

  std::wstring SourcePath() const override { return BarePath(sourceText_); }
  std::wstring DestinationPath() const override { return BarePath(destinationText_); }
  void SetSourcePath(const std::wstring& path) override { sourceText_ = TextToShow(path); }
  void SetDestinationPath(const std::wstring& path) override {
    destinationText_ = TextToShow(path);
  }

  bool Overwrite() const override { return overwrite_; }
  void SetOverwrite(bool on) override { overwrite_ = on; }
  bool CreateFolder() const override { return createFolder_; }
  void SetCreateFolder(bool on) override { createFolder_ = on; }

  void DisableSave() override {}

 private:
  std::vector<std::wstring> lines_;
  int selected_ = -1;
  std::wstring sourceText_;
  std::wstring destinationText_;
  bool overwrite_ = true;
  bool createFolder_ = true;
};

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

bool StoredProcedures::SectionExists() const {
  HKEY key = nullptr;
  const std::wstring path = registryPath_ + L"\\" + kSectionName;
  const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  const UniqueKey section(status == ERROR_SUCCESS ? key : nullptr);
  // A section that is there but may not be read is left to the catalogue, which reports it.
  return status != ERROR_FILE_NOT_FOUND;
}

std::vector<std::wstring> StoredProcedures::Names() const {
  // Where the section is missing every read would give its default, but the window's reads would
  // create the registry path on the way: an empty store is listed here without a read.
  if (!SectionExists()) return {};
  const SettingsSection section(registryPath_);
  WindowlessView view;
  WindowlessDialogs dialogs;
  ProcedureCatalogue(section, view, dialogs).LoadProcedureList();
  const auto& lines = view.Lines();
  return lines.empty() ? std::vector<std::wstring>{}
                       : std::vector<std::wstring>(lines.begin() + 1, lines.end());
}

CopyRequest StoredProcedures::Load(int position) const {
  const SettingsSection section(registryPath_);
  WindowlessView view;
  WindowlessDialogs dialogs;
  view.SelectProcedure(position);
  ProcedureCatalogue(section, view, dialogs).LoadSelectedProcedure();
  return view.Request();
}

}  // namespace kalvendo
