#include "settings/WholeNumber.h"

namespace kalvendo {

namespace {

int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

std::optional<std::uint32_t> ParseHexPattern(std::wstring_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t pattern = 0;
  for (const wchar_t c : digits) {
    const int value = HexDigitValue(c);
    if (value < 0) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
  }
  return pattern;
}

// The magnitude of a decimal number, at most 2^31 (the size of the most negative number).
std::optional<std::uint32_t> ParseDecimalMagnitude(std::wstring_view digits) {
  constexpr std::uint64_t kLimit = 0x80000000u;
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - L'0');
    if (magnitude > kLimit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }

  std::size_t hexPrefixLength = 0;
  if (!text.empty() && (text.front() == L'$' || text.front() == L'x' || text.front() == L'X')) {
    hexPrefixLength = 1;
  } else if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    hexPrefixLength = 2;
  }

  if (hexPrefixLength > 0) {
    const auto pattern = ParseHexPattern(text.substr(hexPrefixLength));
    if (!pattern) return std::nullopt;
    // Wraps as a 32-bit pattern: "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
    const std::uint32_t value = negative ? 0u - *pattern : *pattern;
    return static_cast<std::int32_t>(value);
  }

  const auto magnitude = ParseDecimalMagnitude(text);
  if (!magnitude) return std::nullopt;
  if (!negative && *magnitude > 0x7FFFFFFFu) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

std::wstring NumberText(std::int32_t number) { return std::to_wstring(number); }

}  // namespace kalvendo
