#include "copy/OwnFile.h"

#include "copy/FileFacts.h"

namespace kalvendo {

bool MarkForDeletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
}

void CloseDeleted(UniqueHandle file) {
  // One byte is read through the handle first. Under Wine that leaves this process holding the
  // file's last descriptor, so freeing a database's space happens on this thread; otherwise Wine's
  // server frees it, and every thread of the program, the animation's included, waits on the
  // server meanwhile (up to a second for a large file).
  char byte = 0;
  DWORD read = 0;
  ::ReadFile(file.get(), &byte, 1, &read, nullptr);
  file.reset();
}

namespace {

// What the system tells of the file open by `path`, when it is a regular file reached by that very
// name: Windows opens a link itself and marks it a reparse point; Wine opens the file a Linux link
// names and shows no mark, but the path it reaches the file by is then the target's.
std::optional<BY_HANDLE_FILE_INFORMATION> NamedFileInfo(HANDLE file, const std::wstring& path) {
  const auto info = InfoOf(file);
  constexpr DWORD kNoFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (!info || (info->dwFileAttributes & kNoFile)) return std::nullopt;
  const auto reached = FinalPathOf(file);
  if (reached && !SamePath(*reached, path)) return std::nullopt;
  return info;
}

}  // namespace

std::optional<BY_HANDLE_FILE_INFORMATION> FactsOfName(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return std::nullopt;
  return NamedFileInfo(file.get(), path);
}

std::optional<OwnFile> OwnFile::Open(const std::wstring& path) {
  // Sharing neither deletion nor renaming keeps the name ours while the handle is open.
  UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return std::nullopt;
  const auto info = NamedFileInfo(file.get(), path);
  // The program makes no read-only file: one is not its own as it left it.
  if (!info || (info->dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return std::nullopt;
  return OwnFile(std::move(file), path, *info);
}

bool OwnFile::Delete() {
  if (!MarkForDeletion(handle_.get(), true)) return false;
  CloseDeleted(std::move(handle_));
  return true;
}

bool OwnFile::MoveToFreeName(const std::wstring& destination) {
  // A new name by a hard link fails when the name is taken by anything at all; a rename that is
  // told not to replace replaces a Linux link that leads nowhere under Wine.
  if (::CreateHardLinkW(destination.c_str(), path_.c_str(), nullptr)) {
    // Should the own name stay, the file keeps both names and nothing is lost.
    if (MarkForDeletion(handle_.get(), true)) handle_.reset();
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  // Where the file system has no hard links (FAT, some network shares) there are no links either.
  return RenameOpenFile(handle_.get(), destination, false);
}

bool OwnFile::MoveOver(const std::wstring& destination) {
  return RenameOpenFile(handle_.get(), destination, true);
}

}  // namespace kalvendo
