#include "unattended/WindowlessView.h"

#include "ui/controls/PathText.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

// The text a path field shows for `path`, or the field's error when it refuses the path.
std::wstring ShownOrRefused(const std::wstring& path) {
  if (!path.empty() && !IsValidFileName(path)) {
    throw Error(FormatText(L"Invalid file name - %s", path));
  }
  return ShownPathText(path);
}

}  // namespace

void WindowlessView::ClearSelector() {
  lines_.clear();
  selected_ = -1;
}

void WindowlessView::AppendSelectorLine(const std::wstring& line) { lines_.push_back(line); }

int WindowlessView::SelectedPosition() const { return selected_; }

void WindowlessView::SelectPosition(int position) {
  selected_ = position >= 0 && position < static_cast<int>(lines_.size()) ? position : -1;
}

std::wstring WindowlessView::SelectedLineText() const {
  return selected_ >= 0 ? lines_[static_cast<std::size_t>(selected_)] : std::wstring();
}

std::wstring WindowlessView::SourcePath() const { return BarePath(sourceText_); }

std::wstring WindowlessView::DestinationPath() const { return BarePath(destinationText_); }

void WindowlessView::SetSourcePath(const std::wstring& path) { sourceText_ = ShownOrRefused(path); }

void WindowlessView::SetDestinationPath(const std::wstring& path) {
  destinationText_ = ShownOrRefused(path);
}

bool WindowlessView::Overwrite() const { return overwrite_; }

void WindowlessView::SetOverwrite(bool on) { overwrite_ = on; }

bool WindowlessView::CreateFolder() const { return createFolder_; }

void WindowlessView::SetCreateFolder(bool on) { createFolder_ = on; }

void WindowlessView::DisableSave() {}

}  // namespace kalvendo
