#include "copy/Landing.h"

#include <windows.h>

#include "copy/FileFacts.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

// The path by which the system reaches an existing file or folder; the path itself where the
// system cannot tell; nothing when it cannot be opened.
std::optional<std::wstring> ReachedPath(const std::wstring& path, DWORD flags) {
  const UniqueHandle handle = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, flags, nullptr));
  if (!handle) return std::nullopt;
  return FinalPathOf(handle.get()).value_or(path);
}

}  // namespace

std::optional<Landing> FindLanding(const std::wstring& destination) {
  const std::wstring full = LongPathForm(destination);
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  const bool listed = attributes != INVALID_FILE_ATTRIBUTES;
  if (listed && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  if (!listed && ::GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;

  const auto nameStart = full.find_last_of(L'\\') + 1;
  const std::wstring name = full.substr(nameStart);
  if (listed) {
    if (const auto reached = ReachedPath(full, 0)) {
      const auto reachedName = reached->find_last_of(L'\\') + 1;
      return Landing{reached->substr(0, reachedName), reached->substr(reachedName)};
    }
  }
  auto folder = ReachedPath(full.substr(0, nameStart), FILE_FLAG_BACKUP_SEMANTICS);
  if (!folder) return std::nullopt;
  if (folder->back() != L'\\') folder->push_back(L'\\');
  return Landing{*folder, name};
}

LandingKind KindOf(const Landing& landing) {
  const std::wstring path = landing.Path();
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? LandingKind::kNew : LandingKind::kNone;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return LandingKind::kNone;
  return ReachedPath(path, 0) ? LandingKind::kExisting : LandingKind::kUnreached;
}

}  // namespace kalvendo
