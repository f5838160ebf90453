/*
 * Adds to the plain text rules for paths the question whether a file of that name exists.
 */
#include "win/PathText.h"

#include "win/Error.h"
#include "win/FileSystem.h"

namespace kalvendo {

std::wstring BarePath(std::wstring_view shownText) {
  const std::wstring text(shownText);
  return FileExists(text) ? text : FirstWord(text);
}

bool IsValidFileName(std::wstring_view path) {
  const std::wstring checked = BarePath(path);
  return !checked.empty() && checked.find_first_of(L"<>\"[]|") == std::wstring::npos &&
         ReadsBackWhole(path);
}

std::wstring TextToShow(const std::wstring& path) {
  // An empty path is let through and shown as empty text, though IsValidFileName refuses it.
  if (!path.empty() && !IsValidFileName(path)) {
    throw Error(FormatText(L"Invalid file name - %s", path));
  }
  return ShownPathText(path);
}

}  // namespace kalvendo
