#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvendo {

// Reads a stored text as a whole number: blanks (code 32 only), an optional sign, then decimal
// digits within the 32-bit range, or at most eight hexadecimal digits after "$", "x", "X", "0x"
// or "0X" taken as a 32-bit pattern. Nothing may follow the digits. Any other text gives nothing.
std::optional<std::int32_t> ParseWholeNumber(std::wstring_view text);

// Plain decimal text: no leading zeros, no plus sign, a minus sign for negatives.
std::wstring NumberText(std::int32_t number);

}  // namespace kalvendo
