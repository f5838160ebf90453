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

std::optional<LONGLONG> ChangeTimeOf(HANDLE file) {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic))) {
    return std::nullopt;
  }
  return basic.ChangeTime.QuadPart;
}

std::optional<ContentStamp> StampOf(HANDLE file) {
  const auto info = InfoOf(file);
  if (!info) return std::nullopt;
  return ContentStamp{(ULONGLONG{info->nFileSizeHigh} << 32) | info->nFileSizeLow,
                      info->ftLastWriteTime, ChangeTimeOf(file), JournalNumberOf(file)};
}

}  // namespace

bool SameContent(const ContentStamp& before, const ContentStamp& after) {
  return before.size == after.size &&
         before.lastWrite.dwLowDateTime == after.lastWrite.dwLowDateTime &&
         before.lastWrite.dwHighDateTime == after.lastWrite.dwHighDateTime &&
         before.changeTime == after.changeTime && before.journalNumber == after.journalNumber;
}

bool SourceFile::Unchanged() const {
  const auto now = StampOf(handle.get());
  return now && SameContent(stamp, *now);
}

bool SourceFile::IsFile(HANDLE file) const {
  const auto mine = InfoOf(handle.get());
  const auto other = InfoOf(file);
  return mine && other && SameFile(*mine, *other);
}

bool SourceFile::IsAt(const std::wstring& otherPath) const {
  const auto other = FactsAt(otherPath);
  const auto mine = InfoOf(handle.get());
  return mine && other && SameFile(*mine, *other);
}

std::optional<SourceFile> OpenSource(const std::wstring& path) {
  SourceFile source;
  source.handle = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source.handle) return std::nullopt;
  const auto info = InfoOf(source.handle.get());
  const auto stamp = StampOf(source.handle.get());
  if (!info || !stamp) return std::nullopt;
  source.path = path;
  source.info = *info;
  source.size = stamp->size;
  source.stamp = *stamp;
  return source;
}

}  // namespace kalvendo
