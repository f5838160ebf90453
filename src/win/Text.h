#pragma once

#include <string>
#include <string_view>

namespace kalvendo {

// Removes every leading and trailing character whose code is 32 or less (blanks and controls).
std::wstring_view TrimControls(std::wstring_view text);

// Turns only the letters A to Z into a to z; every other character stays as it is.
std::wstring LowerAscii(std::wstring_view text);

}  // namespace kalvendo
