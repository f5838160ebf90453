#include "copy/FileFacts.h"

#include <vector>

#include "win/FileSystem.h"
#include "win/Handles.h"
#include "win/SystemText.h"

namespace kalvendo {

namespace {

bool SameTime(const FILETIME& first, const FILETIME& second) {
  return first.dwLowDateTime == second.dwLowDateTime &&
         first.dwHighDateTime == second.dwHighDateTime;
}

}  // namespace

std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return info;
}

std::optional<BY_HANDLE_FILE_INFORMATION> FactsAt(const std::wstring& path) {
  if (path.empty()) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  return InfoOf(file.get());
}

std::optional<ULONGLONG> SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return std::nullopt;
  return static_cast<ULONGLONG>(size.QuadPart);
}

std::optional<ULONGLONG> AllocatedSizeOf(HANDLE file) {
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard))) {
    return std::nullopt;
  }
  return static_cast<ULONGLONG>(standard.AllocationSize.QuadPart);
}

std::optional<std::wstring> FinalPathOf(HANDLE file) {
  std::wstring path;
  DWORD size = ::GetFinalPathNameByHandleW(file, nullptr, 0, VOLUME_NAME_DOS);
  while (size > path.size()) {
    path.resize(size);
    size = ::GetFinalPathNameByHandleW(file, path.data(), size, VOLUME_NAME_DOS);
  }
  if (size == 0) return std::nullopt;
  path.resize(size);
  return path;
}

bool RenameOpenFile(HANDLE file, const std::wstring& destination, bool replaceExisting) {
  const std::size_t nameBytes = destination.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = replaceExisting;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  destination.copy(rename->FileName, destination.size());
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()));
}

bool SamePath(const std::wstring& first, const std::wstring& second) {
  return SameTextIgnoringCase(first, second);
}

bool SameFileIndex(const BY_HANDLE_FILE_INFORMATION& first,
                   const BY_HANDLE_FILE_INFORMATION& second) {
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool SameFileInFolder(const BY_HANDLE_FILE_INFORMATION& first,
                      const BY_HANDLE_FILE_INFORMATION& second) {
  return SameFileIndex(first, second) && first.nFileSizeHigh == second.nFileSizeHigh &&
         first.nFileSizeLow == second.nFileSizeLow;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& first, const BY_HANDLE_FILE_INFORMATION& second) {
  if (!SameFileIndex(first, second)) return false;
  const bool numbered =
      first.dwVolumeSerialNumber != 0 && (first.nFileIndexHigh != 0 || first.nFileIndexLow != 0);
  return numbered || (SameFileInFolder(first, second) &&
                      SameTime(first.ftCreationTime, second.ftCreationTime) &&
                      SameTime(first.ftLastWriteTime, second.ftLastWriteTime));
}

}  // namespace kalvendo
