#include "copy/VersionNames.h"

#include <cinttypes>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <optional>

#include "win/SystemText.h"

namespace kalvendo {

namespace {

// " 2026-12-18 020004"
constexpr std::size_t kTimeLength = 18;

// A name's stem and its extension (from its last "." on; none where the only "." starts it).
std::pair<std::wstring_view, std::wstring_view> StemAndExtension(std::wstring_view name) {
  const auto dot = name.find_last_of(L'.');
  if (dot == std::wstring_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

bool AllDigits(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return !text.empty();
}

// " YYYY-MM-DD hhmmss", its digits and separators where they belong.
bool IsTimeText(std::wstring_view text) {
  return text.size() == kTimeLength && text[0] == L' ' && AllDigits(text.substr(1, 4)) &&
         text[5] == L'-' && AllDigits(text.substr(6, 2)) && text[8] == L'-' &&
         AllDigits(text.substr(9, 2)) && text[11] == L' ' && AllDigits(text.substr(12, 6));
}

std::optional<std::uint64_t> HexNumber(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// A name is one file's entry in the folder: no separator, no control character, not the folder
// itself or the one above it.
bool IsFolderEntry(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L".." ||
      name.find_first_of(L"\\/:") != std::wstring_view::npos) {
    return false;
  }
  for (const wchar_t c : name) {
    if (c < L' ') return false;
  }
  return true;
}

std::optional<RecordedVersion> ReadLine(std::string_view line) {
  std::optional<std::uint64_t> numbers[3];
  const std::size_t digits[3] = {8, 16, 16};
  for (int field = 0; field < 3; ++field) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    numbers[field] = HexNumber(line.substr(0, blank), digits[field]);
    if (!numbers[field]) return std::nullopt;
    line.remove_prefix(blank + 1);
  }
  auto name = TextOfUtf8(line);
  if (!name || !IsFolderEntry(*name)) return std::nullopt;
  return RecordedVersion{std::move(*name), static_cast<std::uint32_t>(*numbers[0]), *numbers[1],
                         *numbers[2]};
}

}  // namespace

std::wstring VersionName(std::wstring_view destinationName, const CalendarTime& replaced) {
  const auto [stem, extension] = StemAndExtension(destinationName);
  wchar_t time[32];
  std::swprintf(time, std::size(time), L" %04u-%02u-%02u %02u%02u%02u", replaced.year,
                replaced.month, replaced.day, replaced.hour, replaced.minute, replaced.second);
  return std::wstring(stem) + time + std::wstring(extension);
}

bool IsVersionName(std::wstring_view name, std::wstring_view destinationName) {
  const auto [stem, extension] = StemAndExtension(destinationName);
  if (name.size() < stem.size() + kTimeLength + extension.size()) return false;
  if (!SameTextIgnoringCase(name.substr(0, stem.size()), stem) ||
      !SameTextIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
    return false;
  }
  return IsTimeText(name.substr(stem.size(), name.size() - stem.size() - extension.size()));
}

std::string VersionListText(const std::vector<RecordedVersion>& versions) {
  std::string text;
  for (const RecordedVersion& version : versions) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%08" PRIx32 " %016" PRIx64 " %" PRIx64 " ",
                  version.volume, version.index, version.size);
    text += numbers + Utf8Of(version.name) + "\n";
  }
  return text;
}

std::vector<RecordedVersion> ReadVersionList(std::string_view text) {
  std::vector<RecordedVersion> versions;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (auto version = ReadLine(line)) versions.push_back(std::move(*version));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return versions;
}

}  // namespace kalvendo
