#include "ui/PlacementText.h"

#include "settings/WholeNumber.h"

namespace kalvendo {

std::array<int, 4> ParsePositions(std::wstring_view text, const std::array<int, 4>& defaults) {
  std::array<int, 4> numbers = defaults;
  std::size_t word = 0;
  std::size_t at = 0;
  while (word < numbers.size()) {
    while (at < text.size() && (text[at] == L',' || text[at] == L' ')) ++at;
    if (at == text.size()) break;
    const std::size_t end = text.find_first_of(L", ", at);
    const auto number = ParseWholeNumber(text.substr(at, end - at));
    if (number) numbers[word] = *number;
    ++word;
    at = end == std::wstring_view::npos ? text.size() : end;
  }
  return numbers;
}

std::wstring PositionsText(const std::array<int, 4>& numbers) {
  return std::to_wstring(numbers[0]) + L"," + std::to_wstring(numbers[1]) + L"," +
         std::to_wstring(numbers[2]) + L"," + std::to_wstring(numbers[3]);
}

}  // namespace kalvendo
