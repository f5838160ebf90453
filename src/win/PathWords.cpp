#include "win/PathWords.h"

#include <algorithm>
#include <string>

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

bool ReadsBackWhole(std::wstring_view path) {
  std::wstring unquoted(path);
  std::erase(unquoted, L'"');
  return FirstWord(ShownPathText(path)) == unquoted;
}

}  // namespace kalvendo
