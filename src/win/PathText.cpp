#include "win/PathText.h"

#include <algorithm>

#include "win/Error.h"
#include "win/FileSystem.h"

namespace kalvendo {

std::wstring ShownPathText(std::wstring_view path) {
  // Any character that ends a first word, not the blank alone: a path with a tab shown bare would
  // be read back as the file named by its part before the tab.
  const bool cut = std::any_of(path.begin(), path.end(), [](wchar_t c) { return c <= L' '; });
  if (!cut || path.front() == L'"') return std::wstring(path);
  return L"\"" + std::wstring(path) + L"\"";
}

std::wstring FirstWord(std::wstring_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] <= L' ') ++at;
  std::wstring word;
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (c == L'"') {
      quoted = !quoted;
    } else if (c <= L' ' && !quoted) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

std::wstring BarePath(std::wstring_view shownText) {
  const std::wstring text(shownText);
  return FileExists(text) ? text : FirstWord(text);
}

bool IsValidFileName(std::wstring_view path) {
  const std::wstring checked = BarePath(path);
  return !checked.empty() && checked.find_first_of(L"<>\"[]|") == std::wstring::npos;
}

std::wstring TextToShow(const std::wstring& path) {
  if (!path.empty() && !IsValidFileName(path)) {
    throw Error(FormatText(L"Invalid file name - %s", path));
  }
  return ShownPathText(path);
}

}  // namespace kalvendo
