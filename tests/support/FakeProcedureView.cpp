#include "support/FakeProcedureView.h"

#include "win/Error.h"

namespace kalvendo::test {

namespace {

void CheckPath(const std::wstring& path) {
  if (path.find(L'|') != std::wstring::npos) {
    throw Error(FormatText(L"Invalid file name - %s", path));
  }
}

}  // namespace

void FakeProcedureView::SelectPosition(int position) {
  selected = position >= 0 && position < static_cast<int>(lines.size()) ? position : -1;
}

std::wstring FakeProcedureView::SelectedLineText() const {
  return selected >= 0 ? lines[static_cast<std::size_t>(selected)] : std::wstring();
}

void FakeProcedureView::SetSourcePath(const std::wstring& path) {
  CheckPath(path);
  source = path;
}

void FakeProcedureView::SetDestinationPath(const std::wstring& path) {
  CheckPath(path);
  destination = path;
}

void FakeProcedureView::SetOverwrite(bool on) {
  if (overwrite != on) ++boxChanges;
  overwrite = on;
}

void FakeProcedureView::SetCreateFolder(bool on) {
  if (createFolder != on) ++boxChanges;
  createFolder = on;
}

}  // namespace kalvendo::test
