#pragma once

#include <string>
#include <string_view>

namespace kalvendo {

// Removes every leading and trailing character whose code is 32 or less (blanks and controls).
std::wstring_view TrimControls(std::wstring_view text);

// Appends a full stop when the text is not empty and its last character's code is above that of
// the full stop (so none after a blank, "!", a quotation mark, a parenthesis, a comma, a hyphen or
// a full stop): the rule of the application's error display.
std::wstring WithFullStop(std::wstring text);

// Turns only the letters A to Z into a to z; every other character stays as it is.
std::wstring LowerAscii(std::wstring_view text);

// Overwrites the text's whole buffer, spare room included, with zeros and leaves the text empty:
// what a copy of a password gets once it has been used, so that freed memory keeps no password.
void Wipe(std::wstring& text) noexcept;

}  // namespace kalvendo
