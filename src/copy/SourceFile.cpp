#include "copy/SourceFile.h"

#include <winioctl.h>

#include <vector>

#include "copy/FileFacts.h"

namespace kalvendo {

namespace {

// The change journal's number for the file, where the volume keeps a journal. Asked with no
// input, the system answers with a record of version 2.
std::optional<LONGLONG> JournalNumberOf(HANDLE file) {
  std::vector<unsigned char> record(sizeof(USN_RECORD) + (MAX_PATH + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  if (!::DeviceIoControl(file, FSCTL_READ_FILE_USN_DATA, nullptr, 0, record.data(),
                         static_cast<DWORD>(record.size()), &returned, nullptr) ||
      returned < sizeof(USN_RECORD)) {
    return std::nullopt;
  }
  const auto* usn = reinterpret_cast<const USN_RECORD*>(record.data());
  if (usn->MajorVersion != 2) return std::nullopt;
  return usn->Usn;
}

std::optional<ContentStamp> StampOf(HANDLE file) {
  const auto info = InfoOf(file);
  if (!info) return std::nullopt;
  return ContentStamp{(ULONGLONG{info->nFileSizeHigh} << 32) | info->nFileSizeLow,
                      info->ftLastWriteTime, JournalNumberOf(file)};
}

bool operator==(const FILETIME& first, const FILETIME& second) {
  return first.dwLowDateTime == second.dwLowDateTime &&
         first.dwHighDateTime == second.dwHighDateTime;
}

}  // namespace

bool SourceFile::Unchanged() const {
  const auto now = StampOf(handle.get());
  return now && now->size == stamp.size && now->lastWrite == stamp.lastWrite &&
         now->journalNumber == stamp.journalNumber;
}

std::optional<SourceFile> OpenSource(const std::wstring& path) {
  SourceFile source{OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))};
  if (!source.handle) return std::nullopt;
  const auto info = InfoOf(source.handle.get());
  const auto stamp = StampOf(source.handle.get());
  if (!info || !stamp) return std::nullopt;
  source.info = *info;
  source.size = stamp->size;
  source.stamp = *stamp;
  return source;
}

}  // namespace kalvendo
