#pragma once

#include <string>
#include <string_view>

#include "win/PathWords.h"

namespace kalvendo {

// The text rules of a path field, kept below the window so that every view of a procedure follows
// them. A field shows a path with a blank, or any other character of code 32 or less, in double
// quotes; the path the program reads back is the shown text itself when a file of that name
// exists, otherwise its first word with the quotes removed, which for every path a field shows is
// the path without the quotes.

// The bare path behind a shown text.
std::wstring BarePath(std::wstring_view shownText);

// Whether the part of `path` that a field checks (the whole path when a file of that name
// exists, otherwise its first word) is non-empty and free of < > " [ ] and |, and the path reads
// back from its field whole (ReadsBackWhole): a path whose bare path would be a part of it is no
// valid file name, since a copy would be given another file than the one stored.
bool IsValidFileName(std::wstring_view path);

// The rule for a path that a procedure's field is to show, read from the store or set in code: the
// text the field shows for it, or the error "Invalid file name - %s" (the path in place of %s) when
// the path is not empty and not a valid file name. The window's path fields, the run with no window
// and the tests' view all take a path by it.
std::wstring TextToShow(const std::wstring& path);

}  // namespace kalvendo
