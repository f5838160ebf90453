#include "copy/Versions.h"

#include "copy/FileFacts.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kListPrefix = L"~kalvendo-versions.";
constexpr std::size_t kLongestName = 255;
// A version of a second that has one already takes a later second, up to this many.
constexpr int kLatestSeconds = 100;
constexpr ULONGLONG kTicksPerSecond = 10'000'000;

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

VersionList::VersionList(std::wstring folder, std::wstring destinationName)
    : folder_(std::move(folder)),
      destinationName_(std::move(destinationName)),
      listPath_(folder_ + std::wstring(kListPrefix) + destinationName_) {}

bool VersionList::Nameable() const {
  const CalendarTime latest{9999, 12, 31, 23, 59, 59};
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
    const std::wstring name =
        VersionName(destinationName_,
                    {when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute, when.wSecond});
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
