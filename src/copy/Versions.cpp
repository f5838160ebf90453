#include "copy/Versions.h"

#include <cinttypes>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "copy/FileFacts.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kListPrefix = L"~kalvendo-versions.";
constexpr std::size_t kLongestName = 255;
// " 2026-12-18 020004"
constexpr std::size_t kTimeLength = 18;
// A version of a second that has one already takes a later second, up to this many.
constexpr int kLatestSeconds = 100;
constexpr ULONGLONG kTicksPerSecond = 10'000'000;

// A name's stem and its extension (from its last "." on; none where the only "." starts it).
std::pair<std::wstring_view, std::wstring_view> StemAndExtension(std::wstring_view name) {
  const auto dot = name.find_last_of(L'.');
  if (dot == std::wstring_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

bool SameText(std::wstring_view first, std::wstring_view second) {
  if (first.empty() || second.empty()) return first.empty() && second.empty();
  return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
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

std::string Utf8(std::wstring_view text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
  }
  return bytes;
}

std::wstring Wide(std::string_view bytes) {
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                          static_cast<int>(bytes.size()), text.data(), size);
  }
  return text;
}

std::optional<ULONGLONG> HexNumber(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  ULONGLONG value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<ULONGLONG>(digit);
  }
  return value;
}

std::optional<RecordedVersion> ReadLine(std::string_view line) {
  RecordedVersion version;
  std::optional<ULONGLONG> numbers[3];
  const std::size_t digits[3] = {8, 16, 16};
  for (int field = 0; field < 3; ++field) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    numbers[field] = HexNumber(line.substr(0, blank), digits[field]);
    if (!numbers[field]) return std::nullopt;
    line.remove_prefix(blank + 1);
  }
  version.volume = static_cast<DWORD>(*numbers[0]);
  version.index = *numbers[1];
  version.size = *numbers[2];
  version.name = Wide(line);
  // A name is one file's entry in the folder: no separator, no control character, not the folder
  // itself or the one above it.
  if (version.name.empty() || version.name == L"." || version.name == L".." ||
      version.name.find_first_of(L"\\/:") != std::wstring::npos) {
    return std::nullopt;
  }
  for (const wchar_t c : version.name) {
    if (c < L' ') return std::nullopt;
  }
  return version;
}

ULONGLONG IndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

ULONGLONG SizeOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  return (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

// Whether the facts are of the very file recorded, as the program left it: one name, not
// read-only.
bool IsRecorded(const BY_HANDLE_FILE_INFORMATION& info, const RecordedVersion& version) {
  return info.dwVolumeSerialNumber == version.volume && IndexOf(info) == version.index &&
         SizeOfInfo(info) == version.size && info.nNumberOfLinks == 1 &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

std::wstring VersionName(std::wstring_view destinationName, const SYSTEMTIME& replaced) {
  const auto [stem, extension] = StemAndExtension(destinationName);
  wchar_t time[32];
  std::swprintf(time, std::size(time), L" %04u-%02u-%02u %02u%02u%02u", unsigned{replaced.wYear},
                unsigned{replaced.wMonth}, unsigned{replaced.wDay}, unsigned{replaced.wHour},
                unsigned{replaced.wMinute}, unsigned{replaced.wSecond});
  return std::wstring(stem) + time + std::wstring(extension);
}

bool IsVersionName(std::wstring_view name, std::wstring_view destinationName) {
  const auto [stem, extension] = StemAndExtension(destinationName);
  if (name.size() < stem.size() + kTimeLength + extension.size()) return false;
  if (!SameText(name.substr(0, stem.size()), stem) ||
      !SameText(name.substr(name.size() - extension.size()), extension)) {
    return false;
  }
  return IsTimeText(name.substr(stem.size(), name.size() - stem.size() - extension.size()));
}

std::string VersionListText(const std::vector<RecordedVersion>& versions) {
  std::string text;
  for (const RecordedVersion& version : versions) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%08lx %016" PRIx64 " %" PRIx64 " ",
                  static_cast<unsigned long>(version.volume), std::uint64_t{version.index},
                  std::uint64_t{version.size});
    text += numbers + Utf8(version.name) + "\n";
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

VersionList::VersionList(std::wstring folder, std::wstring destinationName)
    : folder_(std::move(folder)),
      destinationName_(std::move(destinationName)),
      listPath_(folder_ + std::wstring(kListPrefix) + destinationName_) {}

bool VersionList::Nameable() const {
  SYSTEMTIME latest{};
  latest.wYear = 9999;
  return kListPrefix.size() + destinationName_.size() + 4 <= kLongestName &&
         VersionName(destinationName_, latest).size() <= kLongestName;
}

bool VersionList::Keep(OwnFile& old, const SYSTEMTIME& replaced) {
  FILETIME ticks{};
  if (!::SystemTimeToFileTime(&replaced, &ticks)) return false;
  for (int later = 0; later < kLatestSeconds; ++later) {
    ULARGE_INTEGER at{};
    at.LowPart = ticks.dwLowDateTime;
    at.HighPart = ticks.dwHighDateTime;
    at.QuadPart += static_cast<ULONGLONG>(later) * kTicksPerSecond;
    const FILETIME atTime{at.LowPart, at.HighPart};
    SYSTEMTIME when{};
    if (!::FileTimeToSystemTime(&atTime, &when)) return false;
    const std::wstring name = VersionName(destinationName_, when);
    if (!old.MoveToFreeName(folder_ + name)) continue;
    std::vector<RecordedVersion> versions = Read();
    const BY_HANDLE_FILE_INFORMATION& info = old.Info();
    versions.push_back({name, info.dwVolumeSerialNumber, IndexOf(info), SizeOfInfo(info)});
    // A version the list does not record is never deleted: the user's file from now on.
    Write(versions);
    return true;
  }
  return false;
}

void VersionList::Prune(int keep) {
  std::vector<RecordedVersion> versions = Read();
  if (keep < 0 || versions.size() <= static_cast<std::size_t>(keep)) return;
  const std::size_t surplus = versions.size() - static_cast<std::size_t>(keep);
  std::vector<RecordedVersion> left;
  for (std::size_t at = 0; at < versions.size(); ++at) {
    const RecordedVersion& version = versions[at];
    const std::wstring path = folder_ + version.name;
    const auto facts = FactsOfName(path);
    // No longer the file the program made: the user's now, and no longer in the list.
    if (!facts || !IsRecorded(*facts, version)) continue;
    if (at >= surplus) {
      left.push_back(version);
      continue;
    }
    auto file = OwnFile::Open(path);
    if (!file || !IsRecorded(file->Info(), version) || !file->Delete()) left.push_back(version);
  }
  Write(left);
}

std::vector<RecordedVersion> VersionList::Read() const {
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(listPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return {};
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
    text.append(chunk, read);
  }
  return ReadVersionList(text);
}

bool VersionList::Write(const std::vector<RecordedVersion>& versions) const {
  const std::wstring next = listPath_ + L".new";
  const std::string text = VersionListText(versions);
  {
    const UniqueHandle file = OwnFileHandle(::CreateFileW(
        next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file ||
        !::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !::FlushFileBuffers(file.get())) {
      ::DeleteFileW(next.c_str());
      return false;
    }
  }
  return ::MoveFileExW(next.c_str(), listPath_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace kalvendo
