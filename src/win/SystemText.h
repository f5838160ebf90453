#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvendo {

// The text operations that the system itself defines, for code that must agree with it: names
// compared as the file system compares them, and UTF-8 as the system converts it. Everything that
// reads or writes names and lists depends on them alone, not on the rest of Windows.

// Whether the two texts are the same with letter case ignored: code unit by code unit after the
// system's upper-casing (an ordinal comparison, as NTFS compares names), never by a language's
// rules.
bool SameTextIgnoringCase(std::wstring_view first, std::wstring_view second);

// The text in UTF-8; a lone surrogate is written as U+FFFD, as the system writes it.
std::string Utf8Of(std::wstring_view text);

// The text that UTF-8 bytes encode, or nothing when they are not valid UTF-8.
std::optional<std::wstring> TextOfUtf8(std::string_view bytes);

}  // namespace kalvendo
