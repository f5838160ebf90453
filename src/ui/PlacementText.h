#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kalvendo {

// The two forms of a stored position text ("MinMaxPos", "NormPos"), which ask nothing of the
// system. Reading: four numbers separated by commas or blanks, each by the store's number rule; a
// missing or malformed number takes the default at its place, and anything after the fourth is
// not read.
std::array<int, 4> ParsePositions(std::wstring_view text, const std::array<int, 4>& defaults);

// Writing: "%d,%d,%d,%d".
std::wstring PositionsText(const std::array<int, 4>& numbers);

}  // namespace kalvendo
