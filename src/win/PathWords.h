#pragma once

#include <string>
#include <string_view>

namespace kalvendo {

// How a path field writes a path and reads its first word back: the text part of the path
// fields' rule (PathText.h), which asks nothing of the file system.

// The text a field shows for `path`: wrapped in double quotes when it holds a character of code 32
// or less (a blank, a tab, a line end) and does not already begin with a double quote.
std::wstring ShownPathText(std::wstring_view path);

// The first word of a text: leading characters of code 32 or less skipped, up to the first such
// character outside double quotes, the double quotes removed.
std::wstring FirstWord(std::wstring_view text);

// Whether the first word of the text shown for `path` is the path without its double quotes, as
// the rule promises: false for a path with a double quote before a character of code 32 or less
// that the quote leaves outside ("a\"b c" would read back as "ab"), whose bare path would name
// another file than the one stored.
bool ReadsBackWhole(std::wstring_view path);

}  // namespace kalvendo
