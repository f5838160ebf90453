#include "support/FakeProcedureView.h"

#include "win/PathText.h"

namespace kalvendo::test {

void FakeProcedureView::SelectPosition(int position) {
  selected = position >= 0 && position < static_cast<int>(lines.size()) ? position : -1;
}

std::wstring FakeProcedureView::SelectedLineText() const {
  return selected >= 0 ? lines[static_cast<std::size_t>(selected)] : std::wstring();
}

void FakeProcedureView::SetSourcePath(const std::wstring& path) {
  TextToShow(path);  // throws where the field refuses the path
  source = path;
}

void FakeProcedureView::SetDestinationPath(const std::wstring& path) {
  TextToShow(path);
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
